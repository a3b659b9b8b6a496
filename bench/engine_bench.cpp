// The Engine's frame at 1280x720 through the host's frame loop and as bare draw_engine calls in a GL context
// of its own, and the time from making an Engine view to its first frame on screen.
#include "platform/Bundle.h"
#include "platform/ScreenSaverView.h"
#include "platform/UserDefaults.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

void runBareEngineFrames(benchmark::State &state, int width, int height);

namespace {

constexpr int kWidth = 1280, kHeight = 720;
std::shared_ptr<Bundle> g_bundle;

std::unique_ptr<ScreenSaverView> makeEngineView(QSize size, bool onScreen)
{
    auto view = std::unique_ptr<ScreenSaverView>(g_bundle->principalClass()(QRect(QPoint(0, 0), size), true));
    if (!onScreen)
        view->setAttribute(Qt::WA_DontShowOnScreen);
    view->show();
    view->setDrawsEveryTick(true);
    return view;
}

void BM_EngineFrameThroughHost(benchmark::State &state)
{
    auto view = makeEngineView(QSize(kWidth, kHeight), false);
    view->startAnimation();
    view->animateOneFrame();
    for (auto _ : state)
        view->animateOneFrame();
    view->stopAnimation();
}
BENCHMARK(BM_EngineFrameThroughHost)->Unit(benchmark::kMillisecond)->MinTime(3);

// The same engine drawn by draw_engine alone (engine_bare.cpp).
void BM_EngineFrameBare(benchmark::State &state)
{
    runBareEngineFrames(state, kWidth, kHeight);
}
BENCHMARK(BM_EngineFrameBare)->Unit(benchmark::kMillisecond)->MinTime(3);

// The native window a view on screen draws into.
QWindow *glSurfaceOf(ScreenSaverView *view)
{
    for (QWindow *w : QGuiApplication::allWindows())
        if (w->parent() && w->parent() == view->windowHandle() && w->surfaceType() == QSurface::OpenGLSurface)
            return w;
    return nullptr;
}

// From making the view to its first frame in its window: drawn, and the window exposed (a frame drawn before
// the exposure is swapped at it).
double firstFrameShownMs()
{
    QElapsedTimer clock;
    clock.start();
    auto view = makeEngineView(QSize(800, 600), true);
    view->startAnimation();
    view->animateOneFrame();
    auto shown = [&] {
        QWindow *surface = glSurfaceOf(view.get());
        return surface && surface->isExposed() && view->runCounters().framesDrawn > 0;
    };
    while (!shown() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    double ms = double(clock.nsecsElapsed()) / 1e6;
    bool ok = shown();
    view->stopAnimation();
    return ok ? ms : -1;
}

// Times the main thread woke from its event loop per frame drawn, an Engine view on screen running freely at
// the pace its frames ask for.
void BM_EngineWakeupsPerFrameOnScreen(benchmark::State &state)
{
    if (QGuiApplication::platformName() != "xcb") {
        state.SkipWithError("needs an X server");
        return;
    }
    auto view = std::unique_ptr<ScreenSaverView>(g_bundle->principalClass()(QRect(0, 0, kWidth, kHeight), true));
    view->show();
    view->startAnimation();
    long wakeups = 0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] { ++wakeups; });
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();
    for (auto _ : state) {
        wakeups = 0;
        long before = view->runCounters().framesDrawn;
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        long frames = view->runCounters().framesDrawn - before;
        state.counters["frames"] = double(frames);
        state.counters["wakeups_per_frame"] = double(wakeups) / double(frames);
    }
    QObject::disconnect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, nullptr, nullptr);
    view->stopAnimation();
}
BENCHMARK(BM_EngineWakeupsPerFrameOnScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_EngineFirstFrameShown(benchmark::State &state)
{
    if (QGuiApplication::platformName() != "xcb") {
        state.SkipWithError("needs an X server");
        return;
    }
    for (auto _ : state) {
        double ms = firstFrameShownMs();
        if (ms < 0) {
            state.SkipWithError("the first frame never showed");
            return;
        }
        state.SetIterationTime(ms / 1000);
    }
}
BENCHMARK(BM_EngineFirstFrameShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    if (!getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    g_bundle = Bundle::open(QStringLiteral(DROWSEL_SAVER_DIR) + "/Engine.saver");
    if (!g_bundle || !g_bundle->principalClass())
        return 1;
    UserDefaults &defaults = UserDefaults::forDomain("org.drowsel.Engine");
    defaults.setArgument("engine", "BMW M3");
    defaults.setArgument("move", false);
    defaults.setArgument("spin", false);
    if (QGuiApplication::platformName() == "xcb")
        printf("first Engine frame shown, cold (first view of the process): %.1f ms\n", firstFrameShownMs());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
