// The primitives drawn by the emulation on a display over an image.
#include "bench/xlib_primitives/EmulatedSide.h"

#include "bench/xlib_primitives/SideBench.h"

#include "host/ImageViewHost.h"

void register_emulated_primitives()
{
    primitives_emulated::registerAll("emulated", [](Display **dpy, Drawable *root) {
        static ImageDisplay display(kPrimitiveSize, kPrimitiveSize);
        *dpy = display.dpy;
        *root = display.window();
        return true;
    });
}
