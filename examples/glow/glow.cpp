// Glow: a lit, coloured cube that turns and drifts, drawn with OpenGL. Written to the per-screen interface
// (ModeInfo) that OpenGL hacks use: one state per screen, init_GL for the context, glXSwapBuffers per frame.
#include <drowsel/fps-gl.h>
#include <drowsel/rotator.h>
#include <drowsel/screenhack_gl.h>
#include <drowsel/vespren.h>

#include <GL/glu.h>

#include <cstddef>
#include <vector>

namespace {

// One per screen: a null context means init_GL gave none, and draw_glow then skips that screen.
struct Glow {
    GLXContext *context = nullptr;
    rotator *rot = nullptr;
};
std::vector<Glow> glows;

// Set through glow_vars from the spin and scale resources, with defaults of True and 1.0.
Bool do_spin;
float scale;

XrmOptionDescRec glow_options[] = {
    {"-spin", ".glow.spin", XrmoptionNoArg, (void *)"True"},
    {"-no-spin", ".glow.spin", XrmoptionNoArg, (void *)"False"},
    {"-scale", ".glow.scale", XrmoptionSepArg, nullptr},
};
argtype glow_vars[] = {
    {&do_spin, "spin", "Spin", "True", t_Bool},
    {&scale, "scale", "Scale", "1.0", t_Float},
};
// Three command-line options and two resource variables, the lengths of the two arrays above.
ModeSpecOpt glow_opts = {3, glow_options, 2, glow_vars, nullptr};

void reshape_glow(ModeInfo *mi, int width, int height)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A zero height would divide by zero, so the aspect falls back to 1; 800 × 600 gives 1.333.
    gluPerspective(30.0, height > 0 ? double(width) / height : 1.0, 1.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
}

void init_glow(ModeInfo *mi)
{
    // Grows only, so every screen index up to MI_NUM_SCREENS has a slot before it is taken.
    if (glows.size() < std::size_t(MI_NUM_SCREENS(mi)))
        glows.resize(MI_NUM_SCREENS(mi));
    Glow &g = glows[MI_SCREEN(mi)];
    // All three axes turn at 0.3, or at 0 when spin is off.
    double speed = do_spin ? 0.3 : 0;
    g.rot = make_rotator(speed, speed, speed, 1.0, 0.005, True);
    g.context = init_GL(mi);
    if (!g.context)
        return;
    reshape_glow(mi, MI_WIDTH(mi), MI_HEIGHT(mi));
    // GL transforms a light's position by the modelview current at this call, before any per-frame
    // look-at or rotation, so the light stays fixed while the cube turns.
    const GLfloat light[] = {4, 4, 10, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    // Colour material lets each face's glColor3f act as its lit colour; normalize keeps normals
    // unit length after glScalef.
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_NORMALIZE);
}

// One face at z = 1 facing +z; draw_glow rotates it into each side of the cube.
void draw_face(GLfloat r, GLfloat g, GLfloat b)
{
    glColor3f(r, g, b);
    glNormal3f(0, 0, 1);
    glBegin(GL_QUADS);
    glVertex3f(-1, -1, 1);
    glVertex3f(1, -1, 1);
    glVertex3f(1, 1, 1);
    glVertex3f(-1, 1, 1);
    glEnd();
}

void draw_glow(ModeInfo *mi)
{
    Glow &g = glows[MI_SCREEN(mi)];
    if (!g.context)
        return;
    glXMakeCurrent(MI_DISPLAY(mi), MI_WINDOW(mi), *g.context);
    glClearColor(0.05f, 0.05f, 0.15f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    gluLookAt(0, 0, 12, 0, 0, 0, 0, 1, 0);

    double x, y, z;
    get_position(g.rot, &x, &y, &z, True);
    // Each component is centred on 0.5 and spread over 4, 3 and 2 units: an x of 0.75 moves the
    // cube 1 unit right.
    glTranslatef(GLfloat((x - 0.5) * 4), GLfloat((y - 0.5) * 3), GLfloat((z - 0.5) * 2));
    get_rotation(g.rot, &x, &y, &z, True);
    // Fractions of a turn become degrees: 0.25 gives 90.
    glRotatef(GLfloat(x * 360), 1, 0, 0);
    glRotatef(GLfloat(y * 360), 0, 1, 0);
    glRotatef(GLfloat(z * 360), 0, 0, 1);
    glScalef(scale, scale, scale);

    const GLfloat colors[6][3] = {{1, 0.3f, 0.3f}, {0.3f, 1, 0.3f}, {0.3f, 0.3f, 1},
                                  {1, 1, 0.3f},    {1, 0.3f, 1},    {0.3f, 1, 1}};
    for (int face = 0; face < 6; face++) {
        // Each face's rotation starts again from the cube's transform, kept by the push and pop.
        glPushMatrix();
        // Faces 0 to 3 turn 0, 90, 180 and 270 degrees about y for front, right, back and left;
        // +90 about x sends the face to the bottom, −90 to the top.
        if (face < 4)
            glRotatef(GLfloat(90 * face), 0, 1, 0);
        else
            glRotatef(face == 4 ? 90.0f : -90.0f, 1, 0, 0);
        draw_face(colors[face][0], colors[face][1], colors[face][2]);
        glPopMatrix();
    }
    // Six quads per frame.
    mi->polygon_count = 6;

    if (MI_IS_FPS(mi))
        vespren_gl_draw_fps(mi);
    glFinish();
    glXSwapBuffers(MI_DISPLAY(mi), MI_WINDOW(mi));
}

void release_glow(ModeInfo *mi)
{
    if (std::size_t(MI_SCREEN(mi)) >= glows.size())
        return;
    Glow &g = glows[MI_SCREEN(mi)];
    if (g.rot)
        free_rotator(g.rot);
    // An empty slot makes a later draw_glow on this screen return at once.
    g = Glow();
}

// Registers init, draw, reshape and release with defaults of a 30000 delay and no FPS display.
vespren_function_table glow_vespren_function_table = {
    "Glow", "*delay: 30000\n*showFPS: False\n", False, color_scheme_default, init_glow, draw_glow,
    reshape_glow, nullptr, release_glow, nullptr, &glow_opts};

} // namespace

extern "C" {
// The exported C symbol wraps the per-screen table, with vespren_gl_compute_fps for frame timing.
DROWSEL_EXPORT drowsel_function_table glow_drowsel_function_table =
    vespren_drowsel_function_table(&glow_vespren_function_table, vespren_gl_compute_fps);
}
