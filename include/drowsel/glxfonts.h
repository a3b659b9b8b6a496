#pragma once

// Text for GL hacks: an emulated X font turned into one display list per character (a glBitmap that
// advances the raster position), and strings drawn with them at window pixel positions.

#include <drowsel/ombrel.h>
#include <GL/gl.h>

DROWSEL_BEGIN_DECLS

// Loads the font named by resource res (class "Font"), with fallbacks; builds its lists when dlist_ret
// is given (list base + c draws character c); hands the metrics to the caller when font_ret is given.
void load_font(Display *, const char *res, XFontStruct **font_ret, GLuint *dlist_ret);
// Lists listbase + j for characters first + j, j < count.
void drowsel_glXUseXFont(Display *, Font, int first, int count, int listbase);
// Width of the widest line; height of all lines when height_ret is given.
int string_width(XFontStruct *, const char *c, int *height_ret);
// Top-left corner at (x, y) in pixels from the window's bottom-left. Newlines, tabs and [digit...]
// subscripts are understood.
void print_gl_string(Display *, XFontStruct *, GLuint font_dlist, int window_width, int window_height, GLfloat x,
                     GLfloat y, const char *string, Bool clear_background_p);

DROWSEL_END_DECLS
