// Savers on screen against their floors, each a program of its own run side by side under one X server:
//   - CPU per frame (all threads of the process) and main-thread wake-ups per frame of `drowsel Engine` (BMW
//     M3, still) at 1280x720 and 3840x2160, against the same frames drawn by draw_engine in a plain X + GLX
//     window (bare_engine_window);
//   - CPU from start to the first frame shown, warm caches, against a minimal QOpenGLWindow (minimal_gl_window)
//     and against the bare window drawing Engine's first frame;
//   - resident size of one Engine window at 3840x2160 against the bare window's, the proportional size of one
//     Engine window at 800x600 against the bare window's, and that of drowsel-runner with Engine in both windows.
// Frames are counted where they reach the screen: glXSwapBuffers, counted by a preloaded library into a file
// this program maps. Wake-ups are the main thread's voluntary context switches (each time it blocked: in the
// event loop's poll, or waiting on the X server); the bare window's count is the floor for the same frames.
// With DROWSEL_BEFORE_BIN set to another build's bin folder, its drowsel runs beside this build's.
// Run under an X server at least 3840x2160: xvfb-run -s "-screen 0 3840x2160x24", LIBGL_ALWAYS_SOFTWARE=1.
//
// With WAYLAND_DISPLAY set and no DISPLAY, the same on a Wayland compositor with one output (bench/run-on-sway.sh
// starts a private headless sway of 1280x720): `drowsel --fullscreen Engine` against the Engine full screen in a
// plain xdg-shell toplevel with EGL (bare_engine_wayland), and the first frame of `drowsel Engine` in a window
// against the minimal QOpenGLWindow and the bare toplevel. Frames are counted at eglSwapBuffers. A first frame
// counts as shown when the compositor answers a frame callback committed with it: the compositor sends that
// answer only once the frame is on its output, so the figure includes whatever else the program had to commit
// before it could be seen (a window's frame drawn by Qt around its GL surface, say). The compositor's CPU per
// frame is given too, read from the process named in SWAYSOCK.
#include "bench/SwapRecord.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

QTemporaryDir g_dir;
std::map<std::string, double> g_results;

// With --benchmark_repetitions the ratios take each figure's best run: a busy machine only ever adds cost.
void note(const std::string &key, double value, bool higherIsBetter = false)
{
    auto [it, added] = g_results.emplace(key, value);
    if (!added && (higherIsBetter ? value > it->second : value < it->second))
        it->second = value;
}

struct Sample {
    double cpuMs = 0;
    uint64_t swaps = 0;
    long wakeups = 0;
    double compositorCpuMs = -1;
};

bool onWayland()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("DISPLAY");
}

// The memory of the record file, zeroed, that the program under measurement counts into.
SwapRecord *newRecord(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite | QIODevice::Truncate) || !f.resize(sizeof(SwapRecord)))
        return nullptr;
    void *p = mmap(nullptr, sizeof(SwapRecord), PROT_READ | PROT_WRITE, MAP_SHARED, f.handle(), 0);
    return p == MAP_FAILED ? nullptr : static_cast<SwapRecord *>(p);
}

long procField(const QString &file, const char *name)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(int(strlen(name))).trimmed().split(' ').first().toLong();
    return -1;
}

double cpuMsOf(qint64 pid)
{
    if (pid <= 0)
        return -1;
    QFile f(QString("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    QByteArray stat = f.readAll();
    QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    // utime and stime, fields 14 and 15 of the whole line.
    return double(fields[11].toLongLong() + fields[12].toLongLong()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// sway names its own process in its socket's name: sway-ipc.UID.PID.sock.
qint64 compositorPid()
{
    const QStringList parts = qEnvironmentVariable("SWAYSOCK").section('/', -1).split('.');
    return parts.size() == 4 && parts[0] == "sway-ipc" ? parts[2].toLongLong() : 0;
}

// A program under measurement, its swaps counted.
class Measured {
public:
    Measured(const QString &program, const QStringList &args, const QStringList &extraEnv = {})
    {
        static int n = 0;
        const QString recordPath = g_dir.filePath(QString("record%1").arg(++n));
        m_record = newRecord(recordPath);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LD_PRELOAD", QStringLiteral(DROWSEL_SWAP_COUNTER));
        env.insert(kSwapRecordVariable, recordPath);
        env.insert("XDG_CONFIG_HOME", g_dir.filePath("config"));
        // Qt's programs on the platform measured, whatever they would choose by themselves.
        if (onWayland())
            env.insert("QT_QPA_PLATFORM", "wayland");
        else
            env.remove("WAYLAND_DISPLAY");
        for (const QString &e : extraEnv)
            env.insert(e.section('=', 0, 0), e.section('=', 1));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, args);
        m_process.waitForStarted();
    }
    ~Measured()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
        if (m_record)
            munmap(m_record, sizeof(SwapRecord));
    }
    bool running() { return m_process.state() == QProcess::Running; }
    bool waitForSwaps(uint64_t n, int timeoutMs = 30000)
    {
        for (int waited = 0; waited < timeoutMs && running(); waited += 1) {
            if (m_record && m_record->swaps >= n)
                return true;
            QThread::msleep(1);
        }
        return false;
    }
    Sample sample()
    {
        qint64 pid = m_process.processId();
        return {cpuMsOf(pid), m_record ? m_record->swaps.load() : 0,
                procField(QString("/proc/%1/task/%1/status").arg(pid), "voluntary_ctxt_switches:"),
                cpuMsOf(compositorPid())};
    }
    double firstSwapCpuMs() const { return m_record ? double(m_record->firstSwapCpuNs) / 1e6 : -1; }
    // The CPU when the compositor said the first frame was presented, once it has; else -1.
    double firstShownCpuMs(int timeoutMs = 10000)
    {
        for (int waited = 0; waited < timeoutMs && running(); waited += 1) {
            if (m_record && m_record->firstShownCpuNs != 0)
                return double(m_record->firstShownCpuNs) / 1e6;
            QThread::msleep(1);
        }
        return -1;
    }
    long kilobytes(const char *field)
    {
        return procField(QString("/proc/%1/smaps_rollup").arg(m_process.processId()), field);
    }

private:
    QProcess m_process;
    SwapRecord *m_record = nullptr;
};

QString drowselIn(const QString &bin) { return bin + "/drowsel"; }

QStringList engineSwitches()
{
    return {"Engine", "-engine", "BMW M3", "-no-move", "-no-spin"};
}

QStringList engineArgs(int width, int height)
{
    return engineSwitches() + QStringList{"--size", QString("%1x%2").arg(width).arg(height)};
}

// How long frames are counted.
constexpr int kFrameSeconds = 6;

// Runs the program for a while once it draws; reports CPU and wake-ups per frame and its resident size.
void frames(benchmark::State &state, const std::string &name, const QString &program, const QStringList &args)
{
    for (auto _ : state) {
        Measured m(program, args);
        if (!m.waitForSwaps(5)) {
            state.SkipWithError("the program never drew");
            return;
        }
        Sample a = m.sample();
        QThread::sleep(kFrameSeconds);
        Sample b = m.sample();
        const double frames = double(b.swaps - a.swaps);
        const double cpu = (b.cpuMs - a.cpuMs) / frames;
        state.SetIterationTime(cpu / 1000);
        state.counters["frames"] = frames;
        state.counters["cpu_ms_per_frame"] = cpu;
        state.counters["wakeups_per_frame"] = double(b.wakeups - a.wakeups) / frames;
        state.counters["fps"] = frames / kFrameSeconds;
        state.counters["rss_MB"] = double(m.kilobytes("Rss:")) / 1024;
        if (a.compositorCpuMs >= 0 && b.compositorCpuMs >= 0) {
            state.counters["compositor_cpu_ms_per_frame"] = (b.compositorCpuMs - a.compositorCpuMs) / frames;
            note(name + " compositor", (b.compositorCpuMs - a.compositorCpuMs) / frames);
        }
        note(name + " fps", frames / kFrameSeconds, true);
        note(name + " cpu", cpu);
        note(name + " wakeups", double(b.wakeups - a.wakeups) / frames);
        note(name + " rss", double(m.kilobytes("Rss:")) / 1024);
    }
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// CPU from the start of the program to its first frame shown, the median of five warm starts: on X11 when
// its first swap returns, on Wayland when the compositor has presented it (the first swap's figure beside).
void firstFrame(benchmark::State &state, const std::string &name, const QString &program, const QStringList &args)
{
    for (auto _ : state) {
        std::vector<double> shown, swapped;
        for (int i = 0; i < 6; ++i) {
            Measured m(program, args);
            const double shownMs = m.waitForSwaps(1) ? (onWayland() ? m.firstShownCpuMs() : m.firstSwapCpuMs()) : -1;
            if (shownMs < 0) {
                state.SkipWithError("the program never drew");
                return;
            }
            if (i > 0) { // the first start warms the caches
                shown.push_back(shownMs);
                swapped.push_back(m.firstSwapCpuMs());
            }
        }
        const double cpu = median(shown);
        state.SetIterationTime(cpu / 1000);
        state.counters["cpu_ms"] = cpu;
        if (onWayland())
            state.counters["cpu_ms_at_first_swap"] = median(swapped);
        note(name, cpu);
    }
}

// Proportional size of a program once it has drawn `swaps` frames and run 3 s more: the runner showing
// Engine in both its windows, and the floors of one Engine window (bare GLX, drowsel).
void memory(benchmark::State &state, const std::string &name, const QString &program, const QStringList &args,
            const QStringList &env, uint64_t swaps)
{
    for (auto _ : state) {
        Measured m(program, args, env);
        if (!m.waitForSwaps(swaps)) {
            state.SkipWithError("the program never drew");
            return;
        }
        QThread::sleep(3);
        const double pss = double(m.kilobytes("Pss:")) / 1024;
        state.SetIterationTime(0.001);
        state.counters["pss_MB"] = pss;
        note(name, pss);
    }
}

QString beforeBin() { return qEnvironmentVariable("DROWSEL_BEFORE_BIN"); }

struct Build {
    std::string name;
    QString bin;
};

std::vector<Build> builds()
{
    std::vector<Build> list = {{"drowsel", QStringLiteral(DROWSEL_BIN_DIR)}};
    if (!beforeBin().isEmpty())
        list.insert(list.begin(), {"before", beforeBin()});
    return list;
}

void add(const std::string &name, const std::function<void(benchmark::State &)> &run)
{
    benchmark::RegisterBenchmark(name.c_str(), run)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
}

void registerX11()
{
    const QString bench = QStringLiteral(DROWSEL_BENCH_DIR);
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{3840, 2160}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        const QStringList sizeArgs = {QString::number(w), QString::number(h)};
        add("bare_glx_window/" + size, [=](benchmark::State &s) {
            frames(s, "bare " + size, bench + "/bare_engine_window", sizeArgs);
        });
        for (const Build &b : builds())
            add(b.name + "_engine/" + size, [=](benchmark::State &s) {
                frames(s, b.name + " " + size, drowselIn(b.bin), engineArgs(w, h));
            });
    }
    add("first_frame/minimal_qopenglwindow", [=](benchmark::State &s) {
        firstFrame(s, "first minimal", bench + "/minimal_gl_window", {});
    });
    add("first_frame/bare_glx_window", [=](benchmark::State &s) {
        firstFrame(s, "first bare", bench + "/bare_engine_window", {"800", "600"});
    });
    add("one_engine_pss/bare_glx_window", [=](benchmark::State &s) {
        memory(s, "pss bare", bench + "/bare_engine_window", {"800", "600"}, {}, 5);
    });
    for (const Build &b : builds()) {
        add("first_frame/" + b.name + "_engine", [=](benchmark::State &s) {
            firstFrame(s, "first " + b.name, drowselIn(b.bin), engineArgs(800, 600));
        });
        add("one_engine_pss/" + b.name, [=](benchmark::State &s) {
            memory(s, "pss " + b.name, drowselIn(b.bin), engineArgs(800, 600), {}, 5);
        });
        add("runner_two_engines/" + b.name, [=](benchmark::State &s) {
            memory(s, "runner " + b.name, b.bin + "/drowsel-runner", {}, {"SELECTED_SAVER=Engine"}, 20);
        });
    }
}

// One output, whatever its size: the bare toplevel and drowsel both fill it. In a window, drowsel and the
// minimal window get the size the compositor gives (sway tiles a lone window over the whole output).
void registerWayland()
{
    const QString bench = QStringLiteral(DROWSEL_BENCH_DIR);
    add("bare_wayland_window/fullscreen", [=](benchmark::State &s) {
        frames(s, "bare fullscreen", bench + "/bare_engine_wayland", {});
    });
    for (const Build &b : builds())
        add(b.name + "_engine/fullscreen", [=](benchmark::State &s) {
            frames(s, b.name + " fullscreen", drowselIn(b.bin), QStringList{"--fullscreen"} + engineSwitches());
        });
    add("first_frame/minimal_qopenglwindow", [=](benchmark::State &s) {
        firstFrame(s, "first minimal", bench + "/minimal_gl_window", {});
    });
    add("first_frame/bare_wayland_window", [=](benchmark::State &s) {
        firstFrame(s, "first bare", bench + "/bare_engine_wayland", {});
    });
    for (const Build &b : builds())
        add("first_frame/" + b.name + "_engine", [=](benchmark::State &s) {
            firstFrame(s, "first " + b.name, drowselIn(b.bin), engineArgs(800, 600));
        });
}

void printRatios()
{
    auto has = [](const std::string &k) { return g_results.count(k) != 0; };
    auto ratio = [&](const std::string &label, const std::string &a, const std::string &b) {
        if (has(a) && has(b) && g_results[b] > 0)
            printf("  %-52s %8.2f / %8.2f = %5.2fx\n", label.c_str(), g_results[a], g_results[b],
                   g_results[a] / g_results[b]);
    };
    const std::string bare = onWayland() ? "bare Wayland" : "bare GLX";
    printf("\nratios, each figure its best run (goal: CPU per frame <= 1.2x bare, first frame <= 1.2x minimal, wake-ups 1.0, 4K RSS <= 1.5x):\n");
    ratio(bare + " Engine first frame CPU ms vs minimal QOpenGLWindow", "first bare", "first minimal");
    for (const char *build : {"before", "drowsel"}) {
        const std::string b = build;
        for (const char *size : {"1280x720", "3840x2160", "fullscreen"}) {
            const std::string s = size;
            ratio(b + " " + s + " CPU ms/frame vs bare", b + " " + s + " cpu", "bare " + s + " cpu");
            ratio(b + " " + s + " wake-ups/frame vs bare", b + " " + s + " wakeups", "bare " + s + " wakeups");
            ratio(b + " " + s + " compositor CPU ms/frame vs bare", b + " " + s + " compositor",
                  "bare " + s + " compositor");
            ratio(b + " " + s + " frames per second vs bare", b + " " + s + " fps", "bare " + s + " fps");
        }
        ratio(b + " 3840x2160 RSS MB vs bare", b + " 3840x2160 rss", "bare 3840x2160 rss");
        ratio(b + " first frame CPU ms vs minimal QOpenGLWindow", "first " + b, "first minimal");
        ratio(b + " first frame CPU ms vs " + bare + " Engine", "first " + b, "first bare");
        ratio(b + " one Engine window PSS MB vs " + bare + " Engine", "pss " + b, "pss bare");
        if (has("runner " + b))
            printf("  %-52s %8.2f MB\n", (b + " runner with two Engine windows, PSS").c_str(), g_results["runner " + b]);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QDir().mkpath(g_dir.filePath("config"));
    if (onWayland())
        registerWayland();
    else
        registerX11();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printRatios();
    return 0;
}
