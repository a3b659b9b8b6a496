// The only file of the benchmarks that sees Xlib and GLX.
#include "bench/BareGLXWindow.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

// Xlib handles kept behind the header's pointer so that the header names no X type; open fills all
// three and the destructor releases them in reverse order.
struct BareGLXWindow::Parts {
    ::Display *display = nullptr;
    ::Window window = 0;
    GLXContext context = nullptr;
};

BareGLXWindow *BareGLXWindow::open(int width, int height)
{
    ::Display *display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    // 8 bits a channel with alpha, 16 bits of depth and double buffering, the same as
    // BareWaylandWindow's chooseConfig; the list ends with 0.
    int attributes[] = {GLX_RGBA, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8,
                        GLX_DEPTH_SIZE, 16, GLX_DOUBLEBUFFER, 0};
    XVisualInfo *visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    if (!visual) {
        XCloseDisplay(display);
        return nullptr;
    }
    ::Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes a{};
    a.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    a.event_mask = ExposureMask | StructureNotifyMask;
    ::Window window = XCreateWindow(display, root, 0, 0, unsigned(width), unsigned(height), 0, visual->depth,
                                    InputOutput, visual->visual, CWColormap | CWEventMask, &a);
    // Asks for direct rendering (True) and shares lists with no other context.
    GLXContext context = glXCreateContext(display, visual, nullptr, True);
    XFree(visual);
    XMapWindow(display, window);
    // Blocks until the server first exposes the mapped window, so the first frame is swapped onto
    // a visible window; ExposureMask in the event mask is what lets Expose arrive.
    for (XEvent e;;) {
        XNextEvent(display, &e);
        if (e.type == Expose)
            break;
    }
    glXMakeCurrent(display, window, context);
    auto *w = new BareGLXWindow;
    w->m = new Parts{display, window, context};
    return w;
}

BareGLXWindow::~BareGLXWindow()
{
    // Unbinds the context before destroying it; the display closes last because every other call
    // needs it.
    glXMakeCurrent(m->display, 0, nullptr);
    glXDestroyContext(m->display, m->context);
    XDestroyWindow(m->display, m->window);
    XCloseDisplay(m->display);
    delete m;
}

void BareGLXWindow::swapBuffers()
{
    glXSwapBuffers(m->display, m->window);
}
