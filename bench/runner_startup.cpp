// drowsel-runner with Engine in both windows: the time from the program's start to both windows showing a
// drawn frame, then (given a number of seconds) resident memory after start-up and at the end of that run.
//   SELECTED_SAVER is set to Engine here; run under xvfb-run -a with LIBGL_ALWAYS_SOFTWARE=1.
#include "runner/RemoteSaverView.h"
#include "runner/RunnerWindow.h"
#include "runner/SaverRunner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

// The saver's child has shown a frame in the view.
bool hasDrawn(RemoteSaverView *view)
{
    return view && view->framesShown() > 0;
}

QByteArray memoryLine()
{
    QFile status("/proc/self/status");
    QByteArray line;
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &l : status.readAll().split('\n'))
            if (l.startsWith("VmRSS") || l.startsWith("RssAnon") || l.startsWith("RssFile"))
                line += l.simplified() + "  ";
    return line;
}

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    setenv("SELECTED_SAVER", "Engine", 1);
    QApplication app(argc, argv);
    SaverRunner runner(DROWSEL_BIN_DIR);
    if (!runner.applicationDidFinishLaunching())
        return 1;
    const qint64 launched = clock.elapsed();
    std::vector<RunnerWindow *> windows = runner.windows();
    std::vector<qint64> drawnAt(windows.size(), -1);
    auto allDrawn = [&] {
        for (qint64 t : drawnAt)
            if (t < 0)
                return false;
        return true;
    };
    while (!allDrawn() && clock.elapsed() < 20000) {
        app.processEvents(QEventLoop::AllEvents, 5);
        for (size_t i = 0; i < windows.size(); ++i)
            if (drawnAt[i] < 0 && hasDrawn(SaverRunner::find_saverView(windows[i])))
                drawnAt[i] = clock.elapsed();
    }
    printf("windows made and savers loaded: %lld ms\n", (long long)launched);
    for (size_t i = 0; i < windows.size(); ++i)
        printf("window %zu drawing: %lld ms\n", i, (long long)drawnAt[i]);

    const int seconds = argc > 1 ? atoi(argv[1]) : 0;
    if (seconds > 0) {
        printf("after start-up: %s\n", memoryLine().constData());
        QElapsedTimer run;
        run.start();
        while (run.elapsed() < seconds * 1000LL)
            app.processEvents(QEventLoop::WaitForMoreEvents, 100);
        printf("after %d s: %s\n", seconds, memoryLine().constData());
    }
    return 0;
}
