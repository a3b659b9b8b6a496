#include "hacks/glx/glxfonts.h"
void load_font(Display *, const char *, XFontStruct **, GLuint *) {}
void drowsel_glXUseXFont(Display *, Font, int, int, int) {}
int string_width(XFontStruct *, const char *, int *) { return 0; }
void print_gl_string(Display *, XFontStruct *, GLuint, int, int, GLfloat, GLfloat, const char *, Bool) {}
