// The frame-rate overlay per frame on the GL path: measuring (the host's callback) and drawing the text
// with GL text lists (the hack's call), into a 1280 x 720 off-screen context.
#include <drowsel/fps-gl.h>
#include <drowsel/vespren.h>
#include "host/ImageViewHost.h"
#include "host/PrefsReader.h"
#include "platform/PlatformLog.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// startGuiApplication comes from bench/gui_application.cpp, and main needs the GL context current
// before any benchmark runs.
void startGuiApplication(int &argc, char **argv);
bool makeCurrentGLContext();
void releaseGLContext();

namespace {

// The list ends with nullptr because the reader gets it as a bare pointer with no count; doFPS
// True switches the overlay on.
const char *const kDefaults[] = {".doFPS: True", ".foreground: white", ".background: black", nullptr};

void BM_FpsGlComputeAndDraw(benchmark::State &state)
{
    PrefsReader reader("org.drowsel.bench.fpsgl", nullptr, kDefaults);
    ImageDisplay display(1280, 720, &reader);
    fps_state *st = fps_init(display.dpy, display.window());
    ModeInfo mi{};
    mi.dpy = display.dpy;
    mi.window = display.window();
    mi.fps_p = True;
    // This matches the "Polys: 123,456" line written below, so the measured text and the counts
    // agree.
    mi.polygon_count = 123456;
    mi.recursion_depth = -1.0;
    vespren_gl_compute_fps(display.dpy, display.window(), st, &mi); // builds the font's lists
    strcpy(st->string, "FPS:   29.9 \nLoad:  39.1% \nPolys: 123,456 ");
    for (auto _ : state) {
        vespren_gl_compute_fps(display.dpy, display.window(), st, &mi);
        vespren_gl_draw_fps(&mi);
        // glFinish makes each iteration wait for the GL work, so the time covers drawing and not
        // just queuing commands.
        glFinish();
    }
    // Lists cover character codes 0 through max_char_or_byte2, hence the +1 count; this reads
    // st->font, so it must come before fps_free.
    glDeleteLists(GLuint(st->font_dlist), GLsizei(st->font->max_char_or_byte2 + 1));
    fps_free(st);
}
BENCHMARK(BM_FpsGlComputeAndDraw)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    startGuiApplication(argc, argv);
    // Without a current context, the GL calls would have no target, so the program exits with 1
    // before registering any run.
    if (!makeCurrentGLContext()) {
        platform_log("bench_fps_gl: no OpenGL context");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    releaseGLContext();
    return 0;
}
