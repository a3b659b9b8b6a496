// Engine: its options, the per-screen state, and the callbacks the older-API adapter calls — init, one frame
// of the running engine, reshape, mouse input and release.
#include "savers/Engine/engine.h"
#include <drowsel/fps-gl.h>

#include <drowsel/glxfonts.h>
#include <drowsel/rotator.h>
#include <drowsel/trackball.h>
#include <drowsel/yarandom.h>

#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

const char engine_defaults[] = "*delay:           30000        \n"
                               "*showFPS:         False        \n"
                               "*titleFont:  -*-helvetica-medium-r-normal-*-180-*\n";

// These option values are read from resources through engine_vars and shared by every screen;
// choose_model may rewrite which_engine in place.
char *which_engine;
Bool move;
Bool spin;
Bool do_titles;

XrmOptionDescRec engine_options[] = {
    {"-engine", ".engine.engine", XrmoptionSepArg, nullptr},
    {"-move", ".engine.move", XrmoptionNoArg, (void *)"True"},
    {"+move", ".engine.move", XrmoptionNoArg, (void *)"False"},
    {"-spin", ".engine.spin", XrmoptionNoArg, (void *)"True"},
    {"+spin", ".engine.spin", XrmoptionNoArg, (void *)"False"},
    {"-titles", ".engine.titles", XrmoptionNoArg, (void *)"True"},
    {"+titles", ".engine.titles", XrmoptionNoArg, (void *)"False"},
};

// Each entry binds one of the globals above to a resource name and class, a default string and a
// type; the engine default "(none)" makes choose_model pick at random.
argtype engine_vars[] = {
    {&which_engine, "engine", "Engine", "(none)", t_String},
    {&move, "move", "Move", "True", t_Bool},
    {&spin, "spin", "Spin", "True", t_Bool},
    {&do_titles, "titles", "Titles", "False", t_Bool},
};

// The counts 7 and 4 are the lengths of engine_options and engine_vars and must change with them.
ModeSpecOpt engine_opts = {7, engine_options, 4, engine_vars, nullptr};


const GLfloat red[] = {1, 0, 0, 1};
const GLfloat white[] = {1, 1, 1, 1};
const GLfloat blue[] = {0, 0, 1, 1};
// An alpha of 0.4 makes the engine's walls translucent once draw_engine turns blending on.
const GLfloat yellow_t[] = {1, 1, 0, 0.4f};
const GLfloat light_sp[] = {0.8f, 0.8f, 0.8f, 0.5f};
const GLfloat lightpos[] = {7, 7, 12, 1};

// Which records belong to a running screen; the array goes when the last of them is released.
std::vector<bool> screen_live;

// The record of the ModeInfo's screen, or null when there is none.
Engine *screen_record(ModeInfo *mi)
{
    int n = mi->screen_number;
    // This is null before the first init, after the last release, or for a screen number outside
    // the array.
    if (!engine || n < 0 || n >= engine_screens)
        return nullptr;
    return &engine[n];
}

// The array is sized by the first init's screen count and grows, zero-filled, when a later screen number
// lies beyond it.
Engine *claim_record(ModeInfo *mi)
{
    int n = mi->screen_number;
    if (n < 0)
        return nullptr;
    if (!engine) {
        // For example, screen 2 with num_screens 1 gives room for 3 records.
        int count = mi->num_screens > n ? mi->num_screens : n + 1;
        engine = static_cast<Engine *>(calloc(size_t(count), sizeof(Engine)));
        if (!engine)
            return nullptr;
        engine_screens = count;
    } else if (n >= engine_screens) {
        int count = mi->num_screens > n ? mi->num_screens : n + 1;
        // realloc keeps the existing records. The added ones are zeroed to match calloc, so their
        // pointers and counters start as null and 0.
        auto *grown = static_cast<Engine *>(realloc(engine, size_t(count) * sizeof(Engine)));
        if (!grown)
            return nullptr;
        memset(grown + engine_screens, 0, size_t(count - engine_screens) * sizeof(Engine));
        engine = grown;
        engine_screens = count;
    }
    // The live flags grow with the array, with new screens starting not live, before this screen
    // is marked.
    if (screen_live.size() < size_t(engine_screens))
        screen_live.resize(size_t(engine_screens), false);
    screen_live[size_t(n)] = true;
    return &engine[n];
}

// Finds the model by name, ignoring case, with '-' and '_' read as spaces; lists the models and ends the
// run when none matches.
int choose_model(char *name)
{
    if (!name || !*name || !strcasecmp(name, "(none)"))
        return int(ya_random() % ENGINE_MODELS);
    // This rewrites the resource string itself, so which_engine keeps the spaced form afterwards.
    for (char *p = name; *p; ++p)
        if (*p == '-' || *p == '_')
            *p = ' ';
    for (int i = 0; i < ENGINE_MODELS; i++)
        if (!strcasecmp(name, engines[i].engineName))
            return i;
    std::string listing;
    char line[80];
    for (const engine_type &m : engines) {
        // Each line names the model and its cylinder count. It adds ", flat" for an included angle
        // of 180 and ", V" for any other non-zero angle.
        snprintf(line, sizeof line, "\n\t %-13s (%d cylinders%s)", m.engineName, m.cylinders,
                 m.includedAngle == 0 ? "" : m.includedAngle == 180 ? ", flat" : ", V");
        listing += line;
    }
    drowsel_fatal("unknown engine type \"%s\"\n%s: available models are:%s", name, progname, listing.c_str());
}

} // namespace

Engine *engine = nullptr;
int engine_screens = 0;

vespren_function_table engine_vespren_function_table = {
    "Engine",       engine_defaults, False,          color_scheme_default, init_engine, draw_engine,
    reshape_engine, nullptr,         release_engine, engine_handle_event,  &engine_opts};

void reshape_engine(ModeInfo *mi, int width, int height)
{
    Engine *e = screen_record(mi);
    if (!e)
        return;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The shorter side sees -1..1 at the near plane and the longer one proportionally more, so the engine
    // keeps its shape and its size at any aspect ratio.
    const double w = width > 0 ? width : 1, h = height > 0 ? height : 1;
    // For an 800x600 window sx is 1.333 and sy is 1; for 600x800 sx is 1 and sy is 1.333. A zero
    // size counts as 1, so the division stays finite.
    const double sx = w >= h ? w / h : 1, sy = w >= h ? 1 : h / w;
    glFrustum(-sx, sx, -sy, sy, 1.5, 70.0);
    glMatrixMode(GL_MODELVIEW);
    e->win_w = width;
    e->win_h = height;
}

void set_engine_gl_state()
{
    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE);
}

void init_engine(ModeInfo *mi)
{
    Engine *e = claim_record(mi);
    if (!e)
        return;

    e->lookat[0] = e->lookat[1] = e->lookat[2] = 0;
    e->viewer[0] = 0;
    e->viewer[1] = move ? 0 : 2;
    e->viewer[2] = 30;
    e->crankWidth = 1.5f;
    e->boom_lpos[3] = 1.0f;
    e->boom_red[3] = 0.9f;

    // Spin gives the rotator 0.5 on each axis and move gives it a wander of 0.01; turning either
    // off leaves its part at 0.
    double s = spin ? 0.5 : 0;
    e->rot = make_rotator(s, s, s, 1.0, move ? 0.01 : 0, true);
    e->trackball = gltrackball_init();

    // Without a context the window is only cleared. glx_context stays null, so draw_engine returns
    // at once on every frame and release skips the display lists.
    e->glx_context = init_GL(mi);
    if (!e->glx_context) {
        XClearWindow(mi->dpy, mi->window);
        return;
    }
    reshape_engine(mi, mi->xgwa.width, mi->xgwa.height);
    set_engine_gl_state();

    make_tables(e);
    e->engineType = choose_model(which_engine);

    const engine_type &model = engines[e->engineType];
    // snprintf into 200 bytes cuts a long name rather than overrunning. An angle of 180 with 4
    // cylinders reads "Flat 4", 0 with 6 reads "6 Cylinder", and any other angle with 8 reads
    // "V8".
    e->engine_name = static_cast<char *>(malloc(200));
    snprintf(e->engine_name, 200, "%s\n%s%d%s", model.engineName,
             model.includedAngle == 0 ? "" : model.includedAngle == 180 ? "Flat " : "V", model.cylinders,
             model.includedAngle == 0 ? " Cylinder" : "");

    build_lists(e);

    // Only a run that shows the title pays for its font.
    if (do_titles)
        load_font(mi->dpy, "titleFont", &e->xfont, &e->font_dlist);
}

Bool engine_handle_event(ModeInfo *mi, XEvent *event)
{
    Engine *e = screen_record(mi);
    if (!e || !e->trackball)
        return False;
    int w = mi->xgwa.width, h = mi->xgwa.height;
    // Button 1 starts a drag, motion while it is held turns the trackball, and its release ends
    // the drag. Buttons 4 to 7 are wheel steps, passing whether any modifier or button state was
    // set.
    if (event->xany.type == ButtonPress && event->xbutton.button == 1) {
        e->button_down_p = True;
        gltrackball_start(e->trackball, event->xbutton.x, event->xbutton.y, w, h);
        return True;
    }
    if (event->xany.type == ButtonPress && event->xbutton.button >= 4 && event->xbutton.button <= 7) {
        gltrackball_mousewheel(e->trackball, int(event->xbutton.button), 10, event->xbutton.state != 0);
        return True;
    }
    if (event->xany.type == ButtonRelease && event->xbutton.button == 1) {
        e->button_down_p = False;
        return True;
    }
    if (event->xany.type == MotionNotify && e->button_down_p) {
        gltrackball_track(e->trackball, event->xmotion.x, event->xmotion.y, w, h);
        return True;
    }
    return False;
}

void draw_engine(ModeInfo *mi)
{
    Engine *e = screen_record(mi);
    if (!e || !e->glx_context)
        return;
    Display *dpy = mi->dpy;
    Window window = mi->window;
    const engine_type &model = engines[e->engineType];
    const int n = model.cylinders;
    const float cw = e->crankWidth, co = e->crankOffset;
    int polys;

    // Each screen has its own context, so it is made current before any drawing.
    glXMakeCurrent(dpy, window, *e->glx_context);

    glEnable(GL_LIGHTING);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    gluLookAt(e->viewer[0], e->viewer[1], e->viewer[2], e->lookat[0], e->lookat[1], e->lookat[2], 0.0, 1.0, 0.0);
    glPushMatrix();

    glLightfv(GL_LIGHT0, GL_POSITION, lightpos);
    glLightfv(GL_LIGHT0, GL_SPECULAR, light_sp);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, light_sp);

    if (move) {
        double x, y, z;
        get_position(e->rot, &x, &y, &z, !e->button_down_p);
        // Rotator coordinates are scaled and shifted: x values of 0 and 1 give -9 and 7, y gives
        // -7 and 7, and z gives -10 and 6.
        glTranslatef(GLfloat(x * 16 - 9), GLfloat(y * 14 - 7), GLfloat(z * 16 - 10));
    }
    if (spin) {
        double x, y, z;
        gltrackball_rotate(e->trackball);
        get_rotation(e->rot, &x, &y, &z, !e->button_down_p);
        glRotatef(GLfloat(x * 360), 1.0, 0.0, 0.0);
        glRotatef(GLfloat(y * 360), 0.0, 1.0, 0.0);
        glRotatef(GLfloat(z * 360), 0.0, 0.0, 1.0);
    }

    glTranslatef(-5, 0, 0);

    glPushMatrix();
    glRotatef(GLfloat(e->display_a), 1, 0, 0);
    glCallList(e->shaft_list);
    glPopMatrix();
    polys = e->shaft_polys;

    // The piston tables are filled once per record, and ln_init marks them done; release zeroes
    // it, so a later init recomputes them. For an entry with sine 0 and cosine 1, yp is 1 + 5 = 6,
    // ln is 5 and ang is 0. The factor 57 turns asin's radians roughly into degrees.
    if (!e->ln_init) {
        for (int i = 0; i < 720; i++) {
            float s = e->sin_table[i], c = e->cos_table[i];
            e->yp[i] = float(c + sqrt(25 - s * s));
            e->ln[i] = sqrtf((c - e->yp[i]) * (c - e->yp[i]) + s * s);
            e->ang[i] = float(-(asin(s / 5.0) * 57));
        }
        e->ln_init = 720;
    }

    // With cw at 1.5, part 0 sits at -0.75 and each next part sits one crankOffset further.
    auto plug_y = [&](int k) { return -cw * 0.5f - float(k) * co; };

    glPushMatrix();
    // V and flat engines draw two banks, with cylinders alternating between them: with 8 cylinders
    // bank 0 takes 0, 2, 4, 6 and bank 1 takes 1, 3, 5, 7. Inline engines draw every cylinder in
    // one pass.
    const int sides = model.includedAngle != 0 ? 2 : 1;
    for (int j = 0; j < sides; j++) {
        for (int k = j; k < n; k += sides) {
            glPushMatrix();
            glTranslatef(cw * 0.5f + float(k) * co, e->yp[(e->display_a + model.pistonAngle[k]) % 360] - 0.3f, 0);
            glCallList(e->piston_list);
            glPopMatrix();
            polys += e->piston_polys;
        }

        glPushMatrix();
        glRotatef(90, 0, 0, 1);
        glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, red);
        for (int k = j; k < n; k += sides)
            polys += cylinder(e, 8.5f, plug_y(k), 0, 0.5f, 0.4f, 0.3f, 1, 0, 360);
        glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, white);
        for (int k = j; k < n; k += sides) {
            polys += cylinder(e, 8, plug_y(k), 0, 0.5f, 0.2f, 0.2f, 3, 0, 360);
            polys += cylinder(e, 9, plug_y(k), 0, 1, 0.15f, 0.15f, 3, 0, 360);
        }
        glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, blue);
        for (int k = j; k < n; k += sides) {
            // 180 is added to the piston's phase, and the index wraps at 720, the length the
            // tables are filled to.
            int b = (e->display_a + model.pistonAngle[k] + 180) % 720;
            glPushMatrix();
            glRotatef(e->ang[b], 0, 1, 0);
            polys += cylinder(e, -e->cos_table[b], plug_y(k), -e->sin_table[b], e->ln[b], 0.2f, 0.2f, 3, 0, 360);
            glPopMatrix();
        }
        glPopMatrix();

        glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, yellow_t);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Depth writes are off while the translucent walls are drawn, so the walls hide nothing
        // behind them; writes are turned back on afterwards.
        glDepthMask(GL_FALSE);
        const bool inline_p = model.includedAngle == 0;
        const float o = inline_p ? 1.6f : 0;
        const float L = cw * 0.5f + 0.1f + float(n) * co - o;
        polys += Rect(-cw * 0.5f, -0.5f, 1, 0.2f, 9, 2);
        polys += Rect(float(n) * co + 0.3f - o, -0.5f, 1, 0.2f, 9, 2);
        polys += Rect(-cw * 0.5f + 0.2f, 8.3f, 1, L, 0.2f, 2);
        polys += Rect(-cw * 0.5f + 0.2f, 3, 1, L, 0.2f, 0.2f);
        polys += Rect(-cw * 0.5f + 0.2f, 3, -0.8f, L, 0.2f, 0.2f);
        // Inline engines get one fewer section. 4 inline cylinders give i of 0, 1 and 2, while 8
        // in a V give i of 0, 2, 4 and 6 on each bank, shifted by i - j crank offsets.
        for (int i = 0; i < n - (inline_p ? 1 : 0); i += sides)
            polys += Rect(cw + 0.4f + float(i - j) * co, 3, 1, 1, 5.3f, 2);
        glDepthMask(GL_TRUE);

        // Turning by the included angle at the end of a pass draws the second bank at that angle;
        // the pop after the loop undoes the rotation.
        glRotatef(GLfloat(model.includedAngle), 1, 0, 0);
    }
    glPopMatrix();

    for (int i = 0; i < n; i++) {
        // A cylinder whose phase is a multiple of 720 has boom drawn with true, turned by the
        // included angle when its index is odd, and becomes lastPlug.
        if ((e->display_a + model.pistonAngle[i]) % 720 == 0) {
            glPushMatrix();
            if (i % 2)
                glRotatef(GLfloat(model.includedAngle), 1, 0, 0);
            glRotatef(90, 0, 0, 1);
            polys += boom(e, 8, plug_y(i), true);
            e->lastPlug = i;
            glPopMatrix();
        }
    }
    // The last plug recorded is drawn again with false on every frame. The final pop of the matrix
    // pushed right after gluLookAt undoes these rotations.
    if (e->lastPlug % 2)
        glRotatef(GLfloat(model.includedAngle), 1, 0, 0);
    glRotatef(90, 0, 0, 1);
    polys += boom(e, 8, plug_y(e->lastPlug), false);

    glDisable(GL_BLEND);

    // The angle resets to 0 rather than wrapping: with a speed of 10 it goes from 710 to 720 and
    // then to 0, so one cycle spans 72 frames.
    e->display_a += model.speed;
    if (e->display_a > 719)
        e->display_a = 0;

    glPopMatrix();
    glFlush();
    mi->polygon_count = (unsigned long)polys;

    if (do_titles && e->xfont)
        print_gl_string(dpy, e->xfont, e->font_dlist, mi->xgwa.width, mi->xgwa.height, 10,
                        GLfloat(mi->xgwa.height - 10), e->engine_name, False);
    if (mi->fps_p)
        vespren_gl_draw_fps(mi);

    // glFinish waits for all drawing, title and FPS included, before the buffers swap.
    glFinish();
    glXSwapBuffers(dpy, window);
}

// Frees this screen's state (rotator, trackball, title, display lists, font) with the screen's context
// current, and the whole array once no screen uses it, so another running screen keeps its record.
void release_engine(ModeInfo *mi)
{
    Engine *e = screen_record(mi);
    if (!e)
        return;
    if (e->rot)
        free_rotator(e->rot);
    free(e->trackball);
    free(e->engine_name);
    // Display lists are deleted only if a context was made. The font's list count is
    // max_char_or_byte2 + 1, one per character code from 0.
    if (e->glx_context) {
        if (e->shaft_list)
            glDeleteLists(e->shaft_list, 1);
        if (e->piston_list)
            glDeleteLists(e->piston_list, 1);
        if (e->xfont && e->font_dlist)
            glDeleteLists(e->font_dlist, GLsizei(e->xfont->max_char_or_byte2 + 1));
    }
    if (e->xfont)
        XFreeFont(mi->dpy, e->xfont);
    // Zeroing the record leaves it ready for a fresh init on the same screen, with ln_init and
    // every pointer reset.
    memset(e, 0, sizeof *e);
    if (size_t(mi->screen_number) < screen_live.size())
        screen_live[size_t(mi->screen_number)] = false;
    // Any other live screen keeps the array, and with it its own record.
    for (bool live : screen_live)
        if (live)
            return;
    free(engine);
    engine = nullptr;
    engine_screens = 0;
    screen_live.clear();
}
