// The Engine built by hand in an off-screen GL context of its own and drawn by draw_engine alone: the frame
// without the host, to set against the frame through the host's loop. Kept apart from the file that makes the
// QApplication, whose platform header declares its own Display.
#include "savers/Engine/engine.h"
#include <drowsel/rotator.h>
#include <drowsel/trackball.h>
#include "host/ImageViewHost.h"
#include "platform/GLContext.h"

#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>

// The same engine (BMW M3, still) built by hand in an off-screen context, drawn by draw_engine alone.
void runBareEngineFrames(benchmark::State &state, int kWidth, int kHeight)
{
    QWidget surface;
    surface.resize(kWidth, kHeight);
    surface.setAttribute(Qt::WA_DontShowOnScreen);
    auto context = GLContext::create(&surface, GLPixelFormat::fromAttributes({8, 24, 11, 8, 12, 16, 5, 0}), true);
    if (!context) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    context->makeCurrent();
    ImageDisplay display(kWidth, kHeight);
    ModeInfo mi{};
    mi.dpy = display.dpy;
    mi.window = display.window();
    mi.xgwa.width = kWidth;
    mi.xgwa.height = kHeight;
    mi.num_screens = 1;

    engine = static_cast<Engine *>(calloc(1, sizeof(Engine)));
    engine_screens = 1;
    Engine *e = &engine[0];
    static GLXContext handle = nullptr;
    e->glx_context = &handle;
    e->crankWidth = 1.5f;
    e->boom_lpos[3] = 1.0f;
    e->boom_red[3] = 0.9f;
    e->viewer[1] = 2;
    e->viewer[2] = 30;
    e->rot = make_rotator(0, 0, 0, 1.0, 0, true);
    e->trackball = gltrackball_init();
    reshape_engine(&mi, kWidth, kHeight);
    set_engine_gl_state();
    make_tables(e);
    e->engineType = 1;
    build_lists(e);

    draw_engine(&mi);
    for (auto _ : state)
        draw_engine(&mi);

    glDeleteLists(e->shaft_list, 1);
    glDeleteLists(e->piston_list, 1);
    free_rotator(e->rot);
    free(e->trackball);
    free(engine);
    engine = nullptr;
    engine_screens = 0;
    context->doneCurrent();
}
