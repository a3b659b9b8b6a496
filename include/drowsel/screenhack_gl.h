#pragma once

// What an OpenGL hack sees of its host: a GLX-style context handle, buffer swaps, and OpenGL error checks.
// The host owns the real context; hacks only pass the handle back.

#include <drowsel/screenhack.h>

#include <GL/gl.h>

DROWSEL_BEGIN_DECLS

struct ModeInfo;

// Opaque: init_GL hands out a pointer to a value of the hack's view.
struct GLXContextRec;
typedef struct GLXContextRec *GLXContext;

// Creates the context of the view behind the hack's window (or reuses the one it has), makes it current and
// clears it to black.
GLXContext *init_GL(struct ModeInfo *mi);
// The host makes the context current itself before every callback that may draw: this does nothing.
void glXMakeCurrent(Display *, Window, GLXContext) OMBREL_SYMBOL(glXMakeCurrent);
// Shows the frame drawn since the last swap.
void glXSwapBuffers(Display *, Window) OMBREL_SYMBOL(glXSwapBuffers);

// Reads and discards pending OpenGL errors.
void clear_gl_error(void);
// Returns when no OpenGL error is pending; otherwise ends the view's run with "<name> GL error: <text>".
void check_gl_error(const char *name);

DROWSEL_END_DECLS
