// Frame pacing of a real saver view in a running event loop: for each delay, the mean interval between
// draws, the 99th percentile of how far an interval strays from its target, how often the process wakes
// up (timer and descriptor events delivered), and the processor time used.
//
// The target of each interval is max(delay + that frame's draw time, refresh period): a frame cannot come
// sooner than its draw plus the delay it asked for, and is not drawn more often than the screen refreshes.
// The draw time is measured, as a busy machine stretches it.
#include "bench/BenchEnvironment.h"
#include "bench/Pacer/PacerProbe.h"
#include "platform/Bundle.h"
#include "platform/PlatformLog.h"
#include "platform/ScreenSaverView.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<Clock::time_point> g_draws, g_drawEnds;
long g_wakeups = 0;

// Counts the events that wake the loop up: timers and descriptor activity.
class CountingApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (event->type() == QEvent::Timer || event->type() == QEvent::SockAct)
            ++g_wakeups;
        return QApplication::notify(receiver, event);
    }
};

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    BenchEnvironment environment;
    CountingApplication app(argc, argv);
    const QString path = QStringLiteral(DROWSEL_BENCH_SAVER_DIR) + "/Pacer.saver";
    auto bundle = Bundle::open(path);
    auto *probe = bundle ? static_cast<PacerProbe *>(bundle->dataPointerForName("pacer_probe")) : nullptr;
    if (!probe || !bundle->principalClass()) {
        platform_log("frame_pacing: no Pacer bundle at %s", qPrintable(path));
        return 1;
    }
    probe->on_draw = [] { g_draws.push_back(Clock::now()); };
    probe->on_draw_end = [] { g_drawEnds.push_back(Clock::now()); };
    probe->draw_us = 2000;
    double refresh = 1.0 / 60.0;
    if (QScreen *screen = QGuiApplication::primaryScreen(); screen && screen->refreshRate() > 1)
        refresh = 1.0 / screen->refreshRate();

    printf("%-9s %8s %10s %10s %8s %10s %12s %8s %6s\n", "delay_us", "frames", "target_ms", "mean_ms", "mean_err",
           "median_ms", "p99_dev_ms", "wakeup/s", "cpu%");
    for (unsigned long delay : {0ul, 16000ul, 30000ul, 40000ul, 1000000ul}) {
        probe->delay = delay;
        const double seconds = delay >= 1000000 ? 6.0 : 2.0;
        std::unique_ptr<ScreenSaverView> view(bundle->principalClass()(QRect(0, 0, 320, 240), true));
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
        g_draws.clear();
        g_drawEnds.clear();
        view->startAnimation();
        // Measure from the first draw on, so that start-up is not counted.
        while (g_draws.empty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        g_wakeups = 0;
        double cpu0 = cpuSeconds();
        auto t0 = Clock::now();
        size_t first = g_draws.size() - 1;
        QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &app, [] { QCoreApplication::exit(); });
        app.exec();
        double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        double cpu = cpuSeconds() - cpu0;
        long wakeups = g_wakeups - 1; // the benchmark's own end-of-run timer
        view->stopAnimation();
        view.reset();

        std::vector<double> intervals, deviations;
        double target = 0;
        for (size_t i = first + 1; i < g_draws.size() && i - 1 < g_drawEnds.size(); ++i) {
            double interval = std::chrono::duration<double>(g_draws[i] - g_draws[i - 1]).count();
            double draw = std::chrono::duration<double>(g_drawEnds[i - 1] - g_draws[i - 1]).count();
            double due = std::max(double(delay) / 1e6 + draw, refresh);
            intervals.push_back(interval);
            deviations.push_back(std::fabs(interval - due));
            target += due;
        }
        if (intervals.empty()) {
            printf("%-9lu no frames\n", delay);
            continue;
        }
        double mean = 0;
        for (double v : intervals)
            mean += v;
        mean /= double(intervals.size());
        target /= double(intervals.size());
        std::sort(deviations.begin(), deviations.end());
        std::vector<double> sorted = intervals;
        std::sort(sorted.begin(), sorted.end());
        double median = sorted[sorted.size() / 2];
        double p99 = deviations[std::min(deviations.size() - 1, size_t(std::ceil(0.99 * double(deviations.size()))) - 1)];
        printf("%-9lu %8zu %10.2f %10.2f %7.1f%% %10.2f %12.2f %8.1f %5.1f%%\n", delay, intervals.size(), target * 1e3,
               mean * 1e3, (mean - target) / target * 100.0, median * 1e3, p99 * 1e3, double(wakeups) / wall,
               cpu / wall * 100.0);
        fflush(stdout);
    }
    return 0;
}
