// What it costs a raster saver to show a small moving sprite, against the floor: a bare window of the same
// size that paints and flushes just the sprite's old and new squares, paced by the same kind of timer.
// Both run at the screen's refresh rate in an 800x600 window on the X server; for each, per second of wall
// time: the process's CPU (all its threads), the X server's CPU (read from /proc/<pid>/stat over the run),
// and per drawn frame: the event loop's wake-ups (each time it was about to block waiting for work) and the
// main thread's voluntary context switches (every time it blocked: the loop's waits, and round trips to
// the X server inside Qt's flush, which syncs before painting again over a shared-memory image the server
// may still be reading). The last line gives the saver's figures over the floor's.
//
//   bench_raster_present [--sprite-saver=<path to Sprite.saver>] [Google Benchmark flags]
//
// The saver given by path lets the same benchmark measure a build of another version of the host.
#include "bench/BenchEnvironment.h"
#include "bench/Sprite/SpriteProbe.h"
#include "platform/Bundle.h"
#include "platform/FrameTimer.h"
#include "platform/ScreenSaverView.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBackingStore>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr long kWarmUpFrames = 30, kFrames = 600;

QString g_saverPath = QStringLiteral(DROWSEL_BENCH_SAVER_DIR) + "/Sprite.saver";
long g_loopWaits = 0;

double processCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The X server of $DISPLAY: the Xvfb or Xorg process that has the display's name among its arguments.
pid_t findXServer()
{
    const char *display = getenv("DISPLAY");
    if (!display)
        return -1;
    QByteArray name(display);
    if (int dot = name.indexOf('.'); dot > 0 && name.indexOf(':') < dot)
        name.truncate(dot);
    const QStringList entries = QDir("/proc").entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile cmdline("/proc/" + entry + "/cmdline");
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> args = cmdline.readAll().split('\0');
        if (args.isEmpty() || !(args[0].endsWith("Xvfb") || args[0].endsWith("Xorg") || args[0].endsWith("/X")))
            continue;
        if (args.contains(name))
            return pid;
    }
    return -1;
}

// utime + stime of a process, in seconds; -1 when it cannot be read.
double processCpuSeconds(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command's closing parenthesis: state is field 3, utime 14 and stime 15.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

long mainThreadSwitches()
{
    QFile status(QStringLiteral("/proc/self/task/%1/status").arg(long(syscall(SYS_gettid))));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(int(strlen("voluntary_ctxt_switches:"))).trimmed().toLong();
    return 0;
}

struct Figures {
    double cpuPercent = 0, xServerPercent = 0, wakeUpsPerFrame = 0, switchesPerFrame = 0, fps = 0;
};
Figures g_saver, g_bare;
pid_t g_xServer = -1;

// Runs the loop until `frames()` has reached `count` more than at the start, and reports the figures.
Figures measure(const std::function<long()> &frames, long count = kFrames)
{
    const long first = frames();
    const double cpu0 = processCpuSeconds(), x0 = processCpuSeconds(g_xServer), t0 = FrameTimer::now();
    const long switches0 = mainThreadSwitches(), waits0 = g_loopWaits;
    QDeadlineTimer deadline(60000);
    while (frames() - first < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double wall = FrameTimer::now() - t0;
    const double drawn = double(frames() - first);
    Figures f;
    f.cpuPercent = (processCpuSeconds() - cpu0) / wall * 100;
    f.xServerPercent = x0 < 0 ? -1 : (processCpuSeconds(g_xServer) - x0) / wall * 100;
    f.wakeUpsPerFrame = double(g_loopWaits - waits0) / drawn;
    f.switchesPerFrame = double(mainThreadSwitches() - switches0) / drawn;
    f.fps = drawn / wall;
    return f;
}

void report(benchmark::State &state, const Figures &f)
{
    state.counters["fps"] = f.fps;
    state.counters["cpu%"] = f.cpuPercent;
    state.counters["xserver%"] = f.xServerPercent;
    state.counters["wakeups/frame"] = f.wakeUpsPerFrame;
    state.counters["ctxsw/frame"] = f.switchesPerFrame;
}

// Lets the window appear and the loop go quiet before measuring.
void waitExposed(QWindow *window)
{
    QDeadlineTimer deadline(10000);
    while (!(window && window->isExposed()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

void BM_SaverView(benchmark::State &state)
{
    auto bundle = Bundle::open(g_saverPath);
    auto *probe = bundle ? static_cast<SpriteProbe *>(bundle->dataPointerForName("sprite_probe")) : nullptr;
    if (!probe || !bundle->principalClass()) {
        state.SkipWithError("no Sprite bundle");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<ScreenSaverView> view(bundle->principalClass()(QRect(0, 0, kWidth, kHeight), true));
        view->show();
        waitExposed(view->windowHandle());
        view->startAnimation();
        measure([&] { return probe->draws; }, kWarmUpFrames); // the first frames show the whole window
        g_saver = measure([&] { return probe->draws; });
        view->stopAnimation();
    }
    report(state, g_saver);
}
BENCHMARK(BM_SaverView)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: a window with a backing store of its own, painted and flushed where the square was and is.
class BareWindow : public QWindow {
public:
    BareWindow() : m_store(this), m_timer([this] { frame(); })
    {
        resize(kWidth, kHeight);
    }
    long frames = 0;
    void start()
    {
        m_period = screen() && screen()->refreshRate() > 1 ? 1.0 / screen()->refreshRate() : 1.0 / 60;
        m_next = FrameTimer::now();
        m_timer.armAt(m_next);
    }

protected:
    void exposeEvent(QExposeEvent *) override
    {
        if (!isExposed())
            return;
        m_store.resize(size());
        paint(QRect(QPoint(0, 0), size()));
    }

private:
    void frame()
    {
        QRect old(m_x, m_y, kSpriteSize, kSpriteSize);
        spriteStep(&m_x, &m_y, &m_dx, kWidth, kHeight);
        paint(QRegion(old) + QRect(m_x, m_y, kSpriteSize, kSpriteSize));
        ++frames;
        m_next = std::max(m_next + m_period, FrameTimer::now());
        m_timer.armAt(m_next);
    }
    void paint(const QRegion &region)
    {
        m_store.beginPaint(region);
        {
            QPainter p(m_store.paintDevice());
            for (const QRect &r : region)
                p.fillRect(r, Qt::black);
            p.fillRect(QRect(m_x, m_y, kSpriteSize, kSpriteSize), Qt::white);
        }
        m_store.endPaint();
        m_store.flush(region);
    }

    QBackingStore m_store;
    FrameTimer m_timer;
    double m_period = 1.0 / 60, m_next = 0;
    int m_x = 0, m_y = 0, m_dx = kSpriteStep;
};

void BM_BareWindow(benchmark::State &state)
{
    for (auto _ : state) {
        BareWindow window;
        window.show();
        waitExposed(&window);
        window.start();
        measure([&] { return window.frames; }, kWarmUpFrames);
        g_bare = measure([&] { return window.frames; });
    }
    report(state, g_bare);
}
BENCHMARK(BM_BareWindow)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (strncmp(argv[i], "--sprite-saver=", 15) == 0) {
            g_saverPath = QString::fromLocal8Bit(argv[i] + 15);
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            --i;
        }
    }
    BenchEnvironment environment;
    QApplication app(argc, argv);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     [] { ++g_loopWaits; });
    g_xServer = findXServer();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_saver.fps > 0 && g_bare.fps > 0) {
        printf("saver over bare window: cpu %.2fx, X server %.2fx; per frame, loop wake-ups %.2f vs %.2f, "
               "context switches %.2f vs %.2f\n",
               g_saver.cpuPercent / g_bare.cpuPercent,
               g_bare.xServerPercent > 0 ? g_saver.xServerPercent / g_bare.xServerPercent : -1.0,
               g_saver.wakeUpsPerFrame, g_bare.wakeUpsPerFrame, g_saver.switchesPerFrame, g_bare.switchesPerFrame);
    }
    return 0;
}
