// GL text: each character of an emulated X font is drawn once into a one-bit pixmap, read back, and
// compiled into a display list holding its glBitmap, so GL text looks exactly like the emulation's.
#include <drowsel/glxfonts.h>

#include <drowsel/screenhack.h>
#include <drowsel/screenhack_gl.h>
#include "platform/PlatformLog.h"

#include <GL/glu.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Tried when the resource names no font or its font fails to load; "fixed" comes after it, and
// then a fatal error.
const char *const kDefaultFont = "-*-helvetica-medium-r-normal-*-180-*";
const char *const kLastResortFont = "fixed";

// The advance of byte c, or null for a byte the font has no character for: such bytes are skipped
// without moving the pen (control characters below the font's first character index no metrics).
const XCharStruct *char_metrics(const XFontStruct *f, unsigned char c)
{
    if (c < f->min_char_or_byte2 || c > f->max_char_or_byte2)
        return nullptr;
    return f->per_char ? &f->per_char[c - f->min_char_or_byte2] : &f->max_bounds;
}

int advance(const XFontStruct *f, unsigned char c)
{
    const XCharStruct *m = char_metrics(f, c);
    return m ? m->width : 0;
}

struct UnpackState {
    GLint swapBytes, lsbFirst, rowLength, skipRows, skipPixels, alignment;
};

// Saves, then resets, unpacking so glBitmap reads render_glyph's buffer as laid out: no byte
// swapping, the top bit as the leftmost pixel, and rows packed back to back with alignment 1,
// since a row may be any whole number of bytes.
UnpackState saveAndResetUnpack()
{
    UnpackState s;
    glGetIntegerv(GL_UNPACK_SWAP_BYTES, &s.swapBytes);
    glGetIntegerv(GL_UNPACK_LSB_FIRST, &s.lsbFirst);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &s.rowLength);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &s.skipRows);
    glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &s.skipPixels);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &s.alignment);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return s;
}

void restoreUnpack(const UnpackState &s)
{
    glPixelStorei(GL_UNPACK_SWAP_BYTES, s.swapBytes);
    glPixelStorei(GL_UNPACK_LSB_FIRST, s.lsbFirst);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, s.rowLength);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, s.skipRows);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, s.skipPixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, s.alignment);
}

// Renders character i of the GC's font into buffer as glBitmap wants it: rows of bytes_per_row bytes,
// bottom row first, leftmost pixel in the top bit.
void render_glyph(Display *dpy, Window root, GC gc, unsigned char i, const XCharStruct &m, int bytes_per_row,
                  int height, unsigned char *buffer)
{
    memset(buffer, 0, size_t(height) * size_t(bytes_per_row));
    // The pixmap spans whole bytes, so every column maps to one bit of a buffer row.
    const int pixmap_width = bytes_per_row * 8;
    Pixmap pixmap = XCreatePixmap(dpy, root, unsigned(pixmap_width), unsigned(height), 1);
    XSetForeground(dpy, gc, 0);
    XFillRectangle(dpy, pixmap, gc, 0, 0, unsigned(pixmap_width), unsigned(height));
    XSetForeground(dpy, gc, 1);
    const char text = char(i);
    // Drawn at x = -lbearing and baseline y = ascent, so the glyph's box starts at column 0, row
    // 0. With the widened metrics, that leaves one blank column on the left and one blank row on
    // top.
    XDrawString(dpy, pixmap, gc, -m.lbearing, m.ascent, &text, 1);

    XImage *image = XGetImage(dpy, pixmap, 0, 0, unsigned(pixmap_width), unsigned(height), 1, XYPixmap);
    for (int y = 0; y < height; y++) {
        // Rows are flipped for glBitmap: with height 10, image row 0 lands in buffer row 9.
        unsigned char *row = buffer + size_t(height - 1 - y) * size_t(bytes_per_row);
        for (int x = 0; x < pixmap_width; x++) {
            // Pixel x = 10 sets bit 0x20 of byte 1.
            if (XGetPixel(image, x, y))
                row[x / 8] |= (unsigned char)(1u << (7 - x % 8));
        }
    }
    XFreePixmap(dpy, pixmap);
    XDestroyImage(image);
}

} // namespace

// Loads the font named by resource res, falling back to the default and then to "fixed" with a log
// line each time, and ends the program if even that fails. It then builds display lists into
// *dlist_ret, and either hands the font back or frees it.
void load_font(Display *dpy, const char *res, XFontStruct **font_ret, GLuint *dlist_ret)
{
    DROWSEL_ASSERT(res && *res && (font_ret || dlist_ret), "no resource named, or nothing asked for");

    char *name = get_string_resource(dpy, res, "Font");
    const char *wanted = name ? name : kDefaultFont;
    XFontStruct *f = XLoadQueryFont(dpy, wanted);
    // A failed default font skips straight to "fixed" rather than being tried twice.
    if (!f && strcmp(wanted, kDefaultFont) != 0) {
        platform_log("%s: unable to load font \"%s\", using \"%s\"", progname, wanted, kDefaultFont);
        f = XLoadQueryFont(dpy, kDefaultFont);
    }
    if (!f) {
        platform_log("%s: unable to load font \"%s\", using \"%s\"", progname, kDefaultFont, kLastResortFont);
        f = XLoadQueryFont(dpy, kLastResortFont);
    }
    if (!f)
        drowsel_fatal("unable to load fallback font \"%s\" either!", kLastResortFont);
    free(name);

    if (dlist_ret) {
        const int first = int(f->min_char_or_byte2);
        const int last = int(f->max_char_or_byte2);
        clear_gl_error();
        // last + 1 lists, so print_gl_string can call base + c for byte c directly; lists below
        // the first character are reserved but not compiled here.
        GLuint base = glGenLists(last + 1);
        *dlist_ret = base;
        check_gl_error("glGenLists");
        drowsel_glXUseXFont(dpy, f->fid, first, last - first + 1, int(base) + first);
    }
    if (font_ret)
        *font_ret = f;
    else
        XFreeFont(dpy, f);
}

// Compiles list listbase + j for character first + j, for j from 0 to count - 1. Each list draws
// that character's bitmap and moves the raster position on by its width.
void drowsel_glXUseXFont(Display *dpy, Font font, int first, int count, int listbase)
{
    Window root = XRootWindow(dpy, XScreenNumberOfScreen(XDefaultScreenOfDisplay(dpy)));
    clear_gl_error();

    XFontStruct *fs = XQueryFont(dpy, font);
    DROWSEL_ASSERT(fs, "no metrics for the font");
    // Every glyph is widened by one pixel on the left and on top before it is rendered: the scratch
    // buffer has room for that widening too.
    const int max_height = fs->max_bounds.ascent + fs->max_bounds.descent + 1;
    const int max_bytes_per_row = (fs->max_bounds.rbearing - fs->min_bounds.lbearing + 1 + 7) / 8;
    auto *buffer = static_cast<unsigned char *>(
        calloc(size_t(max_height > 0 ? max_height : 1) * size_t(max_bytes_per_row > 0 ? max_bytes_per_row : 1), 1));
    DROWSEL_ASSERT(buffer, "no memory for the glyph buffer");

    const UnpackState unpack = saveAndResetUnpack();
    clear_gl_error();

    // A GC draws only on drawables of its own depth, so it is made against a one-bit scratch
    // pixmap, which can be freed at once.
    Pixmap scratch = XCreatePixmap(dpy, root, 10, 10, 1);
    XGCValues gcv{};
    gcv.foreground = 0;
    gcv.background = 1;
    gcv.font = font;
    GC gc = XCreateGC(dpy, scratch, GCForeground | GCBackground | GCFont, &gcv);
    XFreePixmap(dpy, scratch);
    ombrel_XSetAntiAliasing(dpy, gc, False);

    // glBitmap with a null image cannot be compiled into a list on some Mesa versions; an empty
    // glyph points at this byte instead.
    static const GLubyte kEmpty = 0;

    for (int j = 0; j < count; j++) {
        const int i = first + j;
        const bool in_range = i >= int(fs->min_char_or_byte2) && i <= int(fs->max_char_or_byte2);
        XCharStruct m = (fs->per_char && in_range) ? fs->per_char[i - int(fs->min_char_or_byte2)] : fs->max_bounds;
        // Widened by one pixel on the left and on top, matching the room allowed in the buffer.
        m.lbearing = short(m.lbearing - 1);
        m.ascent = short(m.ascent + 1);

        const int x0 = -m.lbearing;
        const int width = m.rbearing - m.lbearing;
        const int height = m.ascent + m.descent;
        const int bytes_per_row = (width + 7) / 8;

        glNewList(GLuint(listbase + j), GL_COMPILE);
        // A bitmap is rendered only for characters the font has, with a non-empty box and a code
        // that XDrawString can take as one char. The others compile an empty bitmap that still
        // advances by the width.
        if (in_range && bytes_per_row > 0 && height > 0 && i <= 255) {
            render_glyph(dpy, root, gc, (unsigned char)i, m, bytes_per_row, height, buffer);
            // xorig moves the bitmap left by the widened left bearing, and yorig lowers it below
            // the baseline; the raster position then advances by the character's width.
            glBitmap(width, height, GLfloat(x0), GLfloat(m.descent - 1), GLfloat(m.width), 0, buffer);
        } else {
            glBitmap(0, 0, 0, 0, GLfloat(m.width), 0, &kEmpty);
        }
        glEndList();
    }

    free(buffer);
    XFreeFontInfo(nullptr, fs, 1);
    XFreeGC(dpy, gc);
    restoreUnpack(unpack);
    check_gl_error("drowsel_glXUseXFont");
}

// Returns the width of the widest line. *height_ret gets one line height per line, so "ab\nc", or
// "ab\n" with its trailing newline, is two lines high.
int string_width(XFontStruct *f, const char *c, int *height_ret)
{
    const int line_height = f->ascent + f->descent;
    int height = line_height;
    int w = 0, widest = 0;
    for (const unsigned char *s = reinterpret_cast<const unsigned char *>(c); *s; s++) {
        if (*s == '\n') {
            if (w > widest)
                widest = w;
            height += line_height;
            w = 0;
        } else {
            w += advance(f, *s);
        }
    }
    if (w > widest)
        widest = w;
    if (height_ret)
        *height_ret = height;
    return widest;
}

// Draws string with the font's display lists in window pixels counted from the bottom left. y is
// the top of the first line, and a tab moves to the next multiple of seven "m" widths from x.
void print_gl_string(Display *dpy, XFontStruct *font, GLuint font_dlist, int window_width, int window_height,
                     GLfloat x, GLfloat y, const char *string, Bool clear_background_p)
{
    const GLfloat line_height = GLfloat(font->ascent + font->descent);
    const GLfloat sub_shift = line_height * 0.3f;
    const int tab_width = 7 * string_width(font, "m", nullptr);

    GLfloat y2 = y - line_height;
    const int x0 = int(x);

    // Texturing, lighting, blending, depth test and culling would alter the bitmaps. The pushed
    // state and both matrices are restored at the end.
    glPushAttrib(GL_LIST_BIT | GL_ENABLE_BIT | GL_TRANSFORM_BIT | GL_CURRENT_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0, window_width, 0, window_height);

    // Paints a black box one descent past the text on the left and below and two on the right,
    // then switches to white for the text.
    if (clear_background_p) {
        int h = 0;
        const int w = string_width(font, string, &h);
        const int d = font->descent;
        const GLfloat top = y2 + line_height;
        glColor3f(0, 0, 0);
        glRecti(int(x - d), int(top), int(x + w + 2 * d), int(top - h - d));
        glColor3f(1, 1, 1);
    }

    glRasterPos2f(x, y2);
    int cx = x0;
    bool subscript = false;
    const auto *s = reinterpret_cast<const unsigned char *>(string);
    for (size_t i = 0; s[i]; i++) {
        const unsigned char c = s[i];
        if (c == '\n') {
            y2 -= line_height;
            cx = x0;
            glRasterPos2f(x, y2);
        } else if (c == '\t') {
            // A font whose "m" has no width has no tab stops: the pen stays.
            if (tab_width > 0)
                cx = int(x + tab_width * ((int(cx - x) + tab_width) / tab_width));
            glRasterPos2f(GLfloat(cx), y2);
        } else if (c == '[' && s[i + 1] >= '0' && s[i + 1] <= '9') {
            subscript = true;
            y2 -= sub_shift;
            glRasterPos2f(GLfloat(cx), y2);
        } else if (c == ']' && subscript) {
            subscript = false;
            y2 += sub_shift;
            glRasterPos2f(GLfloat(cx), y2);
        } else if (const XCharStruct *m = char_metrics(font, c)) {
            glCallList(font_dlist + c);
            cx += m->width;
        }
    }

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
    glMatrixMode(GL_MODELVIEW);
}
