// The primitives drawn by libX11 on the X server named by DISPLAY.
#include "bench/xlib_primitives/XSide.h"

#include "bench/xlib_primitives/SideBench.h"

void register_x_primitives()
{
    primitives_x::registerAll("x", [](Display **dpy, Drawable *root) {
        static Display *opened = XOpenDisplay(nullptr);
        *dpy = opened;
        *root = opened ? DefaultRootWindow(opened) : 0;
        return opened != nullptr;
    });
}
