// The Engine built by hand and drawn by draw_engine alone. Kept apart from the files that make a QApplication
// or an X window, whose headers declare a Display of their own.
#include "bench/BareEngine.h"

#include "savers/Engine/engine.h"
#include <drowsel/rotator.h>
#include <drowsel/trackball.h>
#include "host/ImageViewHost.h"
#include "platform/GLContext.h"

#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

// The image display stands in as the Engine's X display, mi is what reshape_engine and draw_engine
// receive, and handle is the slot the Engine's glx_context points at.
struct BareEngine::Parts {
    Parts(int width, int height) : display(width, height) {}
    ImageDisplay display;
    ModeInfo mi{};
    GLXContext handle = nullptr;
};

BareEngine::BareEngine(int width, int height) : m(std::make_unique<Parts>(width, height))
{
    ModeInfo &mi = m->mi;
    mi.dpy = m->display.dpy;
    mi.window = m->display.window();
    mi.xgwa.width = width;
    mi.xgwa.height = height;
    mi.num_screens = 1;

    // engine and engine_screens are the Engine's globals: one zeroed entry, which the destructor
    // frees and resets. A second BareEngine alive at the same time would replace the first one's
    // entry.
    engine = static_cast<Engine *>(calloc(1, sizeof(Engine)));
    engine_screens = 1;
    Engine *e = &engine[0];
    e->glx_context = &m->handle;
    e->crankWidth = 1.5f;
    e->boom_lpos[3] = 1.0f;
    e->boom_red[3] = 0.9f;
    e->viewer[1] = 2;
    e->viewer[2] = 30;
    e->rot = make_rotator(0, 0, 0, 1.0, 0, true);
    e->trackball = gltrackball_init();
    // The order matters: reshape, GL state, then tables, and engineType is set before build_lists,
    // which builds the display lists for that type.
    reshape_engine(&mi, width, height);
    set_engine_gl_state();
    make_tables(e);
    e->engineType = 1;
    build_lists(e);
}

BareEngine::~BareEngine()
{
    Engine *e = &engine[0];
    // Deleting display lists needs the same GL context to be current as when they were built.
    glDeleteLists(e->shaft_list, 1);
    glDeleteLists(e->piston_list, 1);
    free_rotator(e->rot);
    free(e->trackball);
    free(engine);
    engine = nullptr;
    engine_screens = 0;
}

void BareEngine::draw()
{
    draw_engine(&m->mi);
}

void BareEngine::drawOnScreen(const std::function<void()> &swapBuffers)
{
    // Sleeps 30 ms after each swap regardless of draw time, so one period is draw + swap + 30 ms.
    const timespec delay{0, 30 * 1000 * 1000};
    for (;;) {
        draw();
        swapBuffers();
        nanosleep(&delay, nullptr);
    }
}

// The same engine in an off-screen context of its own, drawn by draw_engine alone.
void runBareEngineFrames(benchmark::State &state, int width, int height)
{
    QWidget surface;
    surface.resize(width, height);
    surface.setAttribute(Qt::WA_DontShowOnScreen);
    auto context = GLContext::create(&surface, GLPixelFormat::fromAttributes({8, 24, 11, 8, 12, 16, 5, 0}), true);
    if (!context) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    context->makeCurrent();
    {
        BareEngine bare(width, height);
        // One untimed draw keeps the first frame's cost out of the measured loop.
        bare.draw();
        for (auto _ : state)
            bare.draw();
    }
    // The braces end BareEngine first, so its display lists are deleted while the context is still
    // current.
    context->doneCurrent();
}
