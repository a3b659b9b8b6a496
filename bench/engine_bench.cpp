// The Engine's frame at 1280x720 through the host's frame loop and as bare draw_engine calls in a GL context
// of its own, and the time from making an Engine view to its first frame on screen.
#include "platform/Bundle.h"
#include "platform/ScreenSaverView.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QTemporaryDir>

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

// From making the view to its first frame composed in its window (the GL widget's frame swapped).
double firstFrameShownMs()
{
    QElapsedTimer clock;
    clock.start();
    auto view = makeEngineView(QSize(800, 600), true);
    view->startAnimation();
    view->animateOneFrame();
    bool shown = false;
    if (auto *gl = view->findChild<QOpenGLWidget *>()) {
        QObject::connect(gl, &QOpenGLWidget::frameSwapped, [&] { shown = true; });
        while (!shown && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    double ms = double(clock.nsecsElapsed()) / 1e6;
    view->stopAnimation();
    return shown ? ms : -1;
}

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
