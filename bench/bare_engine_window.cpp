// The Engine (BMW M3, still) in a plain X window with GLX, without Qt or the host: draw_engine, one swap,
// then the Engine's own delay (30 ms after the frame), until killed. Usage: bare_engine_window WIDTH HEIGHT
#include "bench/BareEngine.h"
#include "bench/BareGLXWindow.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char **argv)
{
    int width = argc > 2 ? atoi(argv[1]) : 1280, height = argc > 2 ? atoi(argv[2]) : 720;
    std::unique_ptr<BareGLXWindow> window(BareGLXWindow::open(width, height));
    if (!window) {
        fprintf(stderr, "bare_engine_window: no X display or no GLX visual\n");
        return 1;
    }
    BareEngine engine(width, height);
    engine.drawOnScreen([&] { window->swapBuffers(); });
}
