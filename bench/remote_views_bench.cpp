// Twelve RemoteSaverViews of one saver at 160x120 in one window, as a settings window's thumbnails: the time
// from start to all twelve drawing, then over five seconds the CPU of this process and of the twelve children
// (% of one core, from /proc), the frames shown per view each second, and resident memory: this process's, the
// children's added up, and their proportional share (what they hold in common counted once).
// Goals for the whole settings window: <= 15 % of a core, <= 150 MB, all drawing within 1 s.
// Run under xvfb-run -a with LIBGL_ALWAYS_SOFTWARE=1 (or with QT_QPA_PLATFORM=offscreen).
#include "bench/BenchEnvironment.h"
#include "runner/RemoteSaverView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QGridLayout>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>
#include <vector>

namespace {

constexpr int kViews = 12;
constexpr int kSeconds = 5;

// utime + stime of a process, in seconds.
double cpuSeconds(qint64 pid)
{
    QFile f(pid ? QString("/proc/%1/stat").arg(pid) : QString("/proc/self/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    // Fields after the command's closing parenthesis, which may itself hold spaces.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? double(fields[11].toLongLong() + fields[12].toLongLong()) / sysconf(_SC_CLK_TCK) : 0;
}

// A "Name:  N kB" line of a /proc file, in MB.
double megabytes(const QString &file, const char *name)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(int(strlen(name))).simplified().split(' ').first().toDouble() / 1024;
    return 0;
}

void twelveViews(benchmark::State &state, const QString &saver, double fps)
{
    for (auto _ : state) {
        QWidget window;
        auto *grid = new QGridLayout(&window);
        std::vector<RemoteSaverView *> views;
        for (int i = 0; i < kViews; ++i) {
            auto *view = new RemoteSaverView(&window);
            view->setDrowselProgram(QStringLiteral(DROWSEL_BIN_DIR) + "/drowsel");
            view->setFixedSize(160, 120);
            view->setFramesPerSecond(fps);
            grid->addWidget(view, i / 4, i % 4);
            views.push_back(view);
        }
        window.show();
        QElapsedTimer clock;
        clock.start();
        for (RemoteSaverView *view : views)
            view->start(saver);
        auto allDrawing = [&] {
            for (RemoteSaverView *view : views)
                if (view->state() != RemoteSaverView::State::Drawing)
                    return false;
            return true;
        };
        {
            // A real event loop, which sleeps between events as the settings window's does.
            QEventLoop loop;
            for (RemoteSaverView *view : views) {
                QObject::connect(view, &RemoteSaverView::firstFrameShown, &loop, [&] {
                    if (allDrawing())
                        loop.quit();
                });
                QObject::connect(view, &RemoteSaverView::failed, &loop, &QEventLoop::quit);
            }
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (!allDrawing()) {
            for (RemoteSaverView *view : views)
                if (view->state() == RemoteSaverView::State::Failed)
                    state.SkipWithError(qPrintable(view->failureReason()));
            state.SkipWithError("not every view drew within 20 s");
            return;
        }
        const double startMs = clock.elapsed();

        auto childrenCpu = [&] {
            double sum = 0;
            for (RemoteSaverView *view : views)
                sum += cpuSeconds(view->processId());
            return sum;
        };
        std::vector<qint64> framesBefore;
        for (RemoteSaverView *view : views)
            framesBefore.push_back(view->framesShown());
        const double selfBefore = cpuSeconds(0), childrenBefore = childrenCpu();
        QElapsedTimer run;
        run.start();
        {
            QEventLoop loop;
            QTimer::singleShot(kSeconds * 1000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        const double seconds = run.elapsed() / 1000.0;
        const double selfCpu = cpuSeconds(0) - selfBefore, children = childrenCpu() - childrenBefore;
        double frames = 0, childRss = 0, childPss = 0;
        for (size_t i = 0; i < views.size(); ++i) {
            frames += double(views[i]->framesShown() - framesBefore[i]);
            const QString proc = QString("/proc/%1/").arg(views[i]->processId());
            childRss += megabytes(proc + "status", "VmRSS:");
            childPss += megabytes(proc + "smaps_rollup", "Pss:");
        }
        state.SetIterationTime(startMs / 1000);
        state.counters["all_drawing_ms"] = startMs;
        state.counters["cpu_self_pct"] = 100 * selfCpu / seconds;
        state.counters["cpu_children_pct"] = 100 * children / seconds;
        state.counters["cpu_total_pct"] = 100 * (selfCpu + children) / seconds;
        state.counters["fps_per_view"] = frames / views.size() / seconds;
        state.counters["rss_self_MB"] = megabytes("/proc/self/status", "VmRSS:");
        state.counters["rss_children_MB"] = childRss;
        state.counters["pss_children_MB"] = childPss;
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchEnvironment environment;
    // The test savers (Testhack) beside the project's.
    const QByteArray path = qgetenv("DROWSEL_SAVER_PATH");
    qputenv("DROWSEL_SAVER_PATH", DROWSEL_TEST_SAVER_DIR ":" DROWSEL_SAVER_DIR + (path.isEmpty() ? "" : ":" + path));
    QApplication app(argc, argv);
    for (const char *saver : {"Patchwork", "Testhack", "Engine"})
        for (double fps : {10.0, 30.0})
            benchmark::RegisterBenchmark(QString("twelve_views/%1/%2fps").arg(saver).arg(fps).toUtf8().constData(),
                                         [saver, fps](benchmark::State &s) { twelveViews(s, saver, fps); })
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
