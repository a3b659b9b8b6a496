// The Engine (BMW M3, still) full screen in a plain Wayland toplevel with EGL, without Qt or the host:
// draw_engine, one swap, then the Engine's own delay (30 ms after the frame), until killed.
#include "bench/BareEngine.h"
#include "bench/BareWaylandWindow.h"

#include <cstdio>
#include <memory>

int main()
{
    std::unique_ptr<BareWaylandWindow> window(BareWaylandWindow::open());
    if (!window) {
        fprintf(stderr, "bare_engine_wayland: no Wayland display, no xdg-shell or no EGL configuration\n");
        return 1;
    }
    BareEngine engine(window->width(), window->height());
    engine.drawOnScreen([&] { window->swapBuffers(); });
}
