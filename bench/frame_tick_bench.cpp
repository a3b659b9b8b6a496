// The cost of a frame tick that is not due (the hack asked for a long delay), on a real saver view.
#include "bench/BenchEnvironment.h"
#include "platform/Bundle.h"
#include "platform/ScreenSaverView.h"
#include "platform/UserDefaults.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<ScreenSaverView> g_view;

void BM_TickNotDue(benchmark::State &state)
{
    for (auto _ : state)
        g_view->animateOneFrame();
}
BENCHMARK(BM_TickNotDue);

} // namespace

int main(int argc, char **argv)
{
    BenchEnvironment environment;
    QApplication app(argc, argv);
    auto bundle = Bundle::open(QStringLiteral(DROWSEL_SAVER_DIR) + "/Patchwork.saver");
    if (!bundle || !bundle->principalClass())
        return 1;
    UserDefaults::forDomain("org.drowsel.Patchwork").setArgument("delay", qlonglong(60 * 1000000));
    g_view.reset(bundle->principalClass()(QRect(0, 0, 640, 480), true));
    g_view->startAnimation();
    g_view->animateOneFrame(); // initialises and draws; later ticks wait a minute

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_view->stopAnimation();
    g_view.reset();
    return 0;
}
