// The frame-rate overlay drawn with OpenGL text.
#include <drowsel/fps-gl.h>

#include <drowsel/glxfonts.h>
#include <drowsel/vespren.h>
#include <drowsel/screenhack_gl.h>

#include <GL/gl.h>

// On the first call with a ModeInfo, the meter is adopted as mi->fpst and its font is compiled
// into display lists, with the list for byte c at font_dlist + c. Hence max_char_or_byte2 + 1
// lists, and a list base offset by the first character.
void vespren_gl_compute_fps(Display *, Window, fps_state *st, void *closure)
{
    auto *mi = static_cast<ModeInfo *>(closure);
    if (!st || !mi)
        return;
    if (!mi->fpst) {
        mi->fpst = st;
        const XFontStruct *font = st->font;
        clear_gl_error();
        st->font_dlist = glGenLists(GLsizei(font->max_char_or_byte2 + 1));
        check_gl_error("glGenLists");
        const int first = int(font->min_char_or_byte2);
        const int count = int(font->max_char_or_byte2) - first + 1;
        drowsel_glXUseXFont(st->dpy, font->fid, first, count, int(st->font_dlist) + first);
        check_gl_error("drowsel_glXUseXFont");
    }
    // Measured with the scene's polygon count and recursion depth.
    fps_compute(st, mi->polygon_count, mi->recursion_depth);
}

void vespren_gl_draw_fps(ModeInfo *mi)
{
    fps_state *st = mi->fpst;
    if (!st)
        return;
    const int lh = st->font->ascent + st->font->descent;
    int lines = 1;
    for (const char *s = st->string; *s; ++s)
        lines += *s == '\n';
    XWindowAttributes xgwa;
    XGetWindowAttributes(st->dpy, st->window, &xgwa);
    // A negative y counts from the top edge. It is turned into a bottom-up GL distance that leaves
    // room for all the lines.
    int y = st->y;
    if (y < 0)
        y = xgwa.height + y - lines * lh;
    glColor3f(1, 1, 1);
    print_gl_string(st->dpy, st->font, GLuint(st->font_dlist), xgwa.width, xgwa.height, GLfloat(st->x),
                    GLfloat(y + lines * lh + st->font->descent), st->string, st->clear_p);
}
