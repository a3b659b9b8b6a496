// The drowsel command, run as a user runs it.
#include "platform/PreferencesFile.h"
#include "runner/FrameLink.h"
#include "runner/SaverDescription.h"
#include "tests/runner/HostileDescriptions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWidget>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// What one run left behind: its exit code, or -1 if it did not exit normally, and its stdout and
// stderr decoded from the local encoding.
struct Outcome {
    int status;
    QString out, err;
};

// Runs a program from the build's bin folder with the given environment and waits up to a minute
// for it; a crash gives status -1, so it never counts as status 0 or 1.
Outcome program(const QString &name, const QStringList &args,
                const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(DROWSEL_BIN_DIR) + "/" + name, args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// Runs the drowsel command itself, which most tests below do.
Outcome drowsel(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    return program("drowsel", args, env);
}

// An X server of our own with no client: without -noreset it resets each time its last client leaves.
struct FreshXvfb {
    QProcess server;
    QString display;
    FreshXvfb()
    {
        // With -displayfd 1 the server writes its display number to stdout once it is ready, so
        // the test needs no fixed number.
        server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "320x240x24", "-nolisten", "tcp"});
        // If the server does not start or does not print its number, display stays empty and the
        // test using it stops.
        if (server.waitForStarted(10000) && server.waitForReadyRead(10000))
            display = ":" + QString::fromLatin1(server.readLine()).trimmed();
    }
    // Stops the server so that no Xvfb outlives the test.
    ~FreshXvfb()
    {
        server.terminate();
        server.waitForFinished(5000);
    }
};

} // namespace

TEST(DrowselCommand, ListsTheSaversItFinds)
{
    // --list prints one saver name per line, so the check looks for a whole line, not a substring.
    Outcome r = drowsel({"--list"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.split('\n').contains("Patchwork")) << r.out.toStdString();
}

TEST(DrowselCommand, BadInputIsOneLineAndStatusOne)
{
    // Each bad command line gives its own reason; the loop below checks what they share: status 1,
    // the "drowsel: " prefix and a single line.
    struct Case { QStringList args; QString says; } cases[] = {
        {{"NoSuchSaver"}, "no saver named \"NoSuchSaver\"; looked in "},
        {{"Patchwork", "-bogus"}, "unknown switch \"-bogus\"; valid switches are: "},
        {{"Patchwork", "-count"}, "switch \"-count\" needs a value"},
        {{"--size", "wide", "Patchwork"}, "--size \"wide\" is not WIDTHxHEIGHT"},
        {{"--frames", "3", "Patchwork"}, "--frames and --output go together"},
        {{"--size", "16385x600", "Patchwork"}, "--size \"16385x600\" is larger than a screen can be"},
        {{"--size", "800x99999", "Patchwork"}, "is larger than a screen can be (16384 pixels a side at most)"},
        {{"--window-id", "0x100200006", "Patchwork"}, "--window-id \"0x100200006\" is not an X window"},
        {{"--window-id", "4294967296", "Patchwork"}, "window ids fit in 32 bits"},
        {{"Patchwork", "-delay", "abc"}, "Patchwork: switch \"-delay\" takes a number, not \"abc\""},
        {{"Patchwork", "-count", "12x"}, "switch \"-count\" takes a number, not \"12x\""},
        {{"--window-id"}, "--window-id needs a window number"},
        {{"--frames", "1", "--output", "x.nosuch", "Patchwork"}, "--output \"x.nosuch\" does not end in a picture type"},
        {{"--frames", "1", "--output", "frame", "Patchwork"}, "that can be written (.bmp, "},
        {{"--check", "Patchwork", "-delay", "3"}, "--check takes one saver and no switches"},
        {{"--check", "--prefs", "Patchwork"}, "--check goes with none of --fullscreen"},
        {{"--per-output", "Clock", "Patchwork"}, "--per-output goes with --fullscreen"},
        {{"--fullscreen", "--per-output", ",", "Patchwork"}, "--per-output needs saver names separated by commas"},
        {{"--check", "NoSuchSaver"}, "no saver named \"NoSuchSaver\"; looked in "},
        {{"--resources", "{\"count\": 3", "Patchwork"}, "--resources is not a JSON object of booleans, numbers and texts: "},
        {{"--resources", "[3]", "Patchwork"}, "--resources is not a JSON object of booleans, numbers and texts: not a JSON object"},
        {{"--resources", "{\"count\": [3]}", "Patchwork"}, "\"count\" is not a boolean, number or text"},
        {{"Patchwork", "--resources"}, "--resources needs a JSON object"},
        {{"--serve-frames", "3", "Patchwork"}, "--serve-frames and --frame-memory go together"},
        {{"--serve-frames", "x", "--frame-memory", "4", "Patchwork"}, "--serve-frames needs a file descriptor number"},
        {{"--serve-frames", "3", "--frame-memory", "4", "--prefs", "Patchwork"}, "--serve-frames goes with none of"},
    };
    for (const Case &c : cases) {
        Outcome r = drowsel(c.args);
        EXPECT_EQ(r.status, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith("drowsel: ")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        // Counting newlines makes sure no usage text or second message follows the reason.
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    }
    // The saver's own switches come first, then the built-in ones.
    Outcome r = drowsel({"Patchwork", "-bogus"});
    // Patchwork's -delay and -count open the list, and -no-stitch must come ahead of -fps.
    EXPECT_TRUE(r.err.contains("valid switches are: -delay VALUE -count VALUE")) << r.err.toStdString();
    EXPECT_LT(r.err.indexOf("-no-stitch"), r.err.indexOf("-fps")) << r.err.toStdString();
}

TEST(DrowselCommand, BareCommandShowsUsageAndVersionIsThere)
{
    Outcome bare = drowsel({});
    EXPECT_EQ(bare.status, 1);
    EXPECT_TRUE(bare.err.startsWith("usage: drowsel")) << bare.err.toStdString();
    Outcome version = drowsel({"--version"});
    EXPECT_EQ(version.status, 0);
    // The version is three dot-separated numbers on stdout, followed by exactly one newline.
    EXPECT_TRUE(QRegularExpression("^drowsel \\d+\\.\\d+\\.\\d+\n$").match(version.out).hasMatch())
        << version.out.toStdString();
}

TEST(DrowselCommand, ListWithNoSaverSaysWhereItLooked)
{
    // A copy of the program away from the build's savers, with every other place empty.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/bin"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DROWSEL_BIN_DIR) + "/drowsel", dir.path() + "/bin/drowsel"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both places the message names point at folders that do not exist, so no saver can be found.
    env.insert("DROWSEL_SAVER_PATH", dir.path() + "/none");
    env.insert("XDG_DATA_HOME", dir.path() + "/data");
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(dir.path() + "/bin/drowsel", {"--list"});
    ASSERT_TRUE(p.waitForFinished(60000));
    QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 1);
    // The message lists each place searched, starting with the DROWSEL_SAVER_PATH folder.
    EXPECT_TRUE(err.startsWith("drowsel: no savers found; looked in " + dir.path() + "/none, ")) << err.toStdString();
    EXPECT_TRUE(err.contains(dir.path() + "/data/drowsel/savers")) << err.toStdString();
    EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
}

namespace {

// An environment naming an X display, or a Wayland one, where nothing answers; and how the programs say so.
struct AbsentDisplay {
    // variable is set to value in the child's environment; problem is the text the program must
    // print about it.
    const char *variable, *value, *problem;
};
// Neither display is served, so each connection attempt fails.
const AbsentDisplay kAbsentDisplays[] = {
    {"DISPLAY", ":4093", "cannot open display \":4093\""},
    {"WAYLAND_DISPLAY", "/nonexistent/wayland-9", "cannot reach the Wayland display \"/nonexistent/wayland-9\""},
};

// Removes every display variable and QT_QPA_PLATFORM first, so the one absent display named is the
// only place the program can try.
QProcessEnvironment withAbsent(const AbsentDisplay &d)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    env.insert(d.variable, d.value);
    return env;
}

} // namespace

TEST(DrowselCommand, ADisplayThatIsNotThereIsOneLineNotAnAbort)
{
    QTemporaryDir dir;
    for (const AbsentDisplay &absent : kAbsentDisplays) {
        QProcessEnvironment env = withAbsent(absent);
        // XDG_CONFIG_HOME points into a temporary folder, so no run touches the user's real
        // preferences.
        env.insert("XDG_CONFIG_HOME", dir.path());
        Outcome window = drowsel({"Patchwork"}, env);
        EXPECT_EQ(window.status, 1);
        // The whole of stderr is compared: one line with the reason and the hint for drawing off
        // screen.
        EXPECT_EQ(window.err,
                  QString("drowsel: %1; use --frames N --output FILE.png to draw off screen\n").arg(absent.problem));
    }
    // Listing and drawing off screen need no display, so both succeed while an absent one is set.
    QProcessEnvironment env = withAbsent(kAbsentDisplays[0]);
    env.insert("XDG_CONFIG_HOME", dir.path());
    Outcome list = drowsel({"--list"}, env);
    EXPECT_EQ(list.status, 0) << list.err.toStdString();
    EXPECT_TRUE(list.out.split('\n').contains("Patchwork"));
    QString png = dir.path() + "/f.png";
    Outcome frames = drowsel({"--frames", "2", "--size", "64x48", "--output", png, "Patchwork"}, env);
    EXPECT_EQ(frames.status, 0) << frames.err.toStdString();
    // The picture has the --size given, 64 by 48.
    EXPECT_EQ(QImage(png).size(), QSize(64, 48));
}

TEST(DrowselCommand, DrawsFramesOffScreenWithoutSavingItsSwitches)
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", dir.path());
    QString png = dir.path() + "/quilt.png";
    // -count and -delay are the saver's own switches and apply to this run only.
    Outcome r = drowsel({"Patchwork", "--frames", "4", "--size", "96x64", "--output", png, "-count", "3", "-delay", "0"}, env);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(png)) << r.out.toStdString();
    QImage image(png);
    EXPECT_EQ(image.size(), QSize(96, 64));
    QFile prefs(dir.path() + "/drowsel/org.drowsel.Patchwork.json");
    // A preferences file may not exist at all; if one was written, it must not contain the count
    // given on the command line.
    if (prefs.open(QIODevice::ReadOnly)) {
        auto saved = PreferencesFile::parse(prefs.readAll());
        ASSERT_TRUE(saved);
        EXPECT_FALSE(saved->contains("count"));
    }
}

// Values for one run, typed as JSON gives them; a switch of the saver's own wins over them.
TEST(DrowselCommand, ResourcesGiveValuesForThisRunOnly)
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", dir.path());
    const QString png = dir.path() + "/quilt.png";
    // Patchwork sews its seams in the foreground colour.
    const QString green = R"({"foreground": "#00ff00", "stitch": true, "count": 4})";
    // Draws two frames with the resources and counts the pixels of exactly pure green in the
    // picture written.
    auto greenPixels = [&](const QStringList &switches) {
        Outcome r = drowsel(QStringList{"--frames", "2", "--size", "96x64", "--output", png, "--resources", green,
                                        "Patchwork"} + switches, env);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        QImage image(png);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == qRgb(0, 0xff, 0);
        return n;
    };
    // How many seams show depends on the quilt's random patches; any green at all is the colour given.
    EXPECT_GT(greenPixels({}), 0);
    // The saver's -no-stitch wins over "stitch": true from --resources, so no seam is sewn in
    // green.
    EXPECT_EQ(greenPixels({"-no-stitch"}), 0);
    // Neither run created a preferences file, so values from --resources are not saved.
    EXPECT_FALSE(QFile::exists(dir.path() + "/drowsel/org.drowsel.Patchwork.json"));
}

// Drawing for another process's window: each frame asked for comes in the buffer not shown, and the viewer
// closing its end of the socket ends the child.
// A `drowsel --serve-frames` child drawing Patchwork at 40x30, and the viewer's end of its socket and memory.
struct FrameChild {
    // 40 by 30 pixels at four bytes each is 4800 bytes a frame; the shared memory holds two
    // buffers, 9600 bytes.
    static constexpr int kWidth = 40, kHeight = 30;
    static constexpr size_t kFrameBytes = size_t(kWidth) * kHeight * 4;
    // The viewer's end of the socket pair, or -1 when setup failed or the test has closed it.
    int socket = -1;
    // A read-only view of both frame buffers, as the child fills them.
    const uchar *frames = nullptr;
    QTemporaryDir dir;
    QProcess process;

    // Each early return leaves the socket at -1, which usable() reports as a failed setup.
    explicit FrameChild(const QStringList &saverArgs)
    {
        int pair[2];
        // SOCK_SEQPACKET keeps each message whole, so one recv reads exactly one FrameLink
        // message; SOCK_CLOEXEC keeps both ends out of children unless cleared.
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
            return;
        // The memory the child draws into, sized for two frames; it is made without close-on-exec,
        // so the child inherits it under the number passed in --frame-memory.
        const int memory = memfd_create("frames", 0);
        if (ftruncate(memory, off_t(2 * kFrameBytes)) != 0)
            return;
        void *mapped = mmap(nullptr, 2 * kFrameBytes, PROT_READ, MAP_SHARED, memory, 0);
        frames = mapped == MAP_FAILED ? nullptr : static_cast<const uchar *>(mapped);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", dir.path());
        process.setProcessEnvironment(env);
        const int theirs = pair[1];
        // Clears close-on-exec only in the forked child, so drowsel inherits its end of the pair
        // under the number passed in --serve-frames.
        process.setChildProcessModifier([theirs] { fcntl(theirs, F_SETFD, 0); });
        process.start(QStringLiteral(DROWSEL_BIN_DIR) + "/drowsel",
                      QStringList{"--serve-frames", QString::number(theirs), "--frame-memory", QString::number(memory),
                                  "--size", QString("%1x%2").arg(kWidth).arg(kHeight)} +
                          saverArgs);
        // After the start, only the child holds pair[1], so if the child dies the viewer's recv
        // ends instead of blocking; the mapping keeps the memory alive without its descriptor.
        process.waitForStarted();
        ::close(pair[1]);
        ::close(memory);
        socket = pair[0];
    }
    // Closing the viewer's end tells the child to stop; it gets ten seconds before it is killed,
    // and the mapping is released last.
    ~FrameChild()
    {
        if (socket >= 0)
            ::close(socket);
        if (!process.waitForFinished(10000))
            process.kill();
        if (frames)
            munmap(const_cast<uchar *>(frames), 2 * kFrameBytes);
    }
    // True when setup worked and the child has not exited.
    bool usable() const { return socket >= 0 && frames && process.state() == QProcess::Running; }
    // Asks for a frame and waits for it; a message of kind 0 when the child said nothing. A "later" said
    // first is kept in `later`.
    FrameLink::Message nextFrame(FrameLink::Message *later = nullptr)
    {
        // Each exchange is one fixed-size Message in each direction.
        FrameLink::Message ask;
        ask.kind = FrameLink::NextFrame;
        FrameLink::Message answer = {};
        // A short send or recv means the child is gone, and an empty Message of kind 0 is
        // returned.
        if (send(socket, &ask, sizeof ask, 0) != ssize_t(sizeof ask))
            return {};
        // FrameLater replies are read past until the frame itself comes; when later is given, the
        // last such reply is kept in it.
        do {
            if (recv(socket, &answer, sizeof answer, 0) != ssize_t(sizeof answer))
                return {};
            if (answer.kind == FrameLink::FrameLater && later)
                *later = answer;
        } while (answer.kind == FrameLink::FrameLater);
        return answer;
    }
};

TEST(DrowselCommand, ServesFramesUntilItsViewerGoesAway)
{
    FrameChild child({"Patchwork"});
    ASSERT_TRUE(child.usable());
    // Frames are numbered from 1 and alternate buffers: frame 1 is in buffer 0, 2 in 1, 3 in 0 and
    // 4 in 1, which is (n - 1) % 2.
    for (std::uint64_t n = 1; n <= 4; ++n) {
        FrameLink::Message ready = child.nextFrame();
        ASSERT_EQ(ready.kind, FrameLink::FrameReady) << child.process.readAllStandardError().toStdString();
        EXPECT_EQ(ready.number, n);
        EXPECT_EQ(ready.buffer, (n - 1) % 2);
        // Reads the announced buffer as 32-bit RGB at the child's size, straight from the shared
        // mapping.
        QImage frame(child.frames + ready.buffer * FrameChild::kFrameBytes, FrameChild::kWidth, FrameChild::kHeight,
                     QImage::Format_RGB32);
        int black = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                black += frame.pixel(x, y) == qRgb(0, 0, 0);
        // Of 1200 pixels, fewer than 600 may be black, which shows the child drew something into
        // the buffer.
        EXPECT_LT(black, frame.width() * frame.height() / 2);
    }
    ::close(child.socket);
    // Set to -1 so that the destructor does not close this number a second time.
    child.socket = -1;
    ASSERT_TRUE(child.process.waitForFinished(10000));
    EXPECT_EQ(child.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.process.exitCode(), 0) << child.process.readAllStandardError().toStdString();
}

// A viewer asking faster than the saver's delay gets frames at the saver's pace, so a preview shows the
// animation at its own speed. Only a lower bound is checked: a loaded machine makes it slower, never faster.
TEST(DrowselCommand, ServedFramesComeNoSoonerThanTheSaversDelay)
{
    // -delay 250000 paces frames 250 ms apart, as the bounds below expect.
    FrameChild child({"Patchwork", "-delay", "250000"});
    ASSERT_TRUE(child.usable());
    // The first frame is taken before the clock starts, so each of the three timed frames must
    // wait out a full delay.
    ASSERT_EQ(child.nextFrame().kind, FrameLink::FrameReady) << child.process.readAllStandardError().toStdString();
    QElapsedTimer clock;
    clock.start();
    for (int n = 0; n < 3; ++n) {
        // The viewer is told the frame comes later, and when: its hang watch waits that long more.
        FrameLink::Message later;
        ASSERT_EQ(child.nextFrame(&later).kind, FrameLink::FrameReady);
        EXPECT_EQ(later.kind, FrameLink::FrameLater);
        EXPECT_GT(later.laterMs, 0u);
        // Allows one millisecond over the 250 ms delay.
        EXPECT_LE(later.laterMs, 251u);
    }
    // Three delays of 250 ms make 750 ms; the check allows the clock to fall 20 ms short of that.
    EXPECT_GE(clock.elapsed(), 3 * 250 - 20);
}

TEST(DrowselCommand, WritesTheFramesPictureInTheFormatItsNameAsksFor)
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", dir.path());
    struct Case {
        const char *name, *format;
    } cases[] = {{"f.jpg", "jpeg"}, {"f.JPEG", "jpeg"}, {"f.bmp", "bmp"}, {"f.png", "png"}};
    for (const Case &c : cases) {
        QString file = dir.filePath(c.name);
        // The extension in the name picks the format whatever its case, so f.JPEG must also come
        // out as JPEG.
        Outcome r = drowsel({"Patchwork", "--frames", "1", "--size", "32x24", "--output", file}, env);
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err.toStdString();
        QImageReader reader(file);
        // Reading the format from the content rather than the name shows what was actually
        // written.
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), c.format) << c.name;
    }
}

// With no display variable and no platform override, a windowed run fails, and its message names
// the off-screen way instead.
TEST(DrowselCommand, WithoutADisplayItSaysHowToDrawOffScreen)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    Outcome r = drowsel({"Patchwork"}, env);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("--frames N --output FILE.png")) << r.err.toStdString();
}

TEST(DrowselCommand, DrawsInsideAnotherProgramsWindowAndEndsCleanlyOnSigterm)
{
    // The host has to be a real X window whose id drowsel can draw in.
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X server";
    QWidget host;
    host.resize(200, 120);
    host.show();
    QCoreApplication::processEvents();
    QProcess p;
    p.start(QStringLiteral(DROWSEL_BIN_DIR) + "/drowsel",
            {"--window-id", QString("0x%1").arg(quint64(host.winId()), 0, 16), "Patchwork"});
    ASSERT_TRUE(p.waitForStarted());
    // Serve our window while the saver starts drawing in it.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The saver must still be running after 1.5 s, so drawing into another program's window did
    // not end it.
    EXPECT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().toStdString();
    // terminate sends SIGTERM, which the child must take as a normal exit with status 0 rather
    // than dying by the signal.
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);

    // An id that names no window ends the run with status 1 and a message naming the id.
    Outcome r = drowsel({"--window-id", "0x7ffffff0", "Patchwork"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("no X11 window 0x7ffffff0 to draw in")) << r.err.toStdString();
}

// drowsel --prefs with a description the sheet cannot be built from: one line says why, the saver runs
// on, its preferences file is left as it was, and a signal still ends it cleanly.
TEST(DrowselCommand, HostileDescriptionIsOneLineAndTheSaverRunsOn)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X server";
    for (const HostileDescription &d : hostileDescriptions()) {
        SCOPED_TRACE(d.name);
        QTemporaryDir dir;
        // For this run, the bundle with the bad description is the only saver on
        // DROWSEL_SAVER_PATH.
        hostileTesthack(dir.path() + "/savers", d.xml);
        QDir(dir.path()).mkpath("config/drowsel");
        QString prefsPath = dir.path() + "/config/drowsel/org.drowsel.Testhack.json";
        QFile prefs(prefsPath);
        ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
        // A known preferences file, compared byte for byte at the end, shows that the sheet's
        // failure wrote nothing.
        const QByteArray before = "{\"wander\": false}\n";
        prefs.write(before);
        prefs.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DROWSEL_SAVER_PATH", dir.path() + "/savers");
        env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(DROWSEL_BIN_DIR) + "/drowsel", {"Testhack", "--prefs"});
        ASSERT_TRUE(p.waitForStarted());
        // Waiting 2.5 s and finding the process still running shows the bad description did not
        // end the saver.
        p.waitForFinished(2500);
        EXPECT_EQ(p.state(), QProcess::Running);
        p.terminate();
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        QStringList err = QString::fromLocal8Bit(p.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
        // The Testhack bundle gives this warning of its own, as the --check test shows, so it is
        // removed before counting; what is left must be the one line about the description.
        err.removeAll("warning: \"undeclared\" is in options but not defaults"); // Testhack's own
        ASSERT_EQ(err.size(), 1) << err.join('\n').toStdString();
        EXPECT_TRUE(err[0].contains(d.says)) << err[0].toStdString();
        ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
        EXPECT_EQ(prefs.readAll(), before);
    }
}

// A display that resets while a program starts does not make it fail: the display check keeps its
// connection until Qt has its own, and drawing off screen needs no display.
TEST(DrowselCommand, AFreshServerThatResetsBetweenClientsServesEveryRun)
{
    FreshXvfb x;
    ASSERT_FALSE(x.display.isEmpty()) << "Xvfb did not say its display";
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x.display);
    env.remove("QT_QPA_PLATFORM");
    env.insert("XDG_CONFIG_HOME", dir.path());
    // Ten off-screen runs in a row; the server resets as each client leaves, and none of them may
    // fail over it.
    for (int i = 0; i < 10; ++i) {
        Outcome r = drowsel({"Patchwork", "--frames", "1", "--size", "32x24", "--output", dir.path() + "/f.png"}, env);
        EXPECT_EQ(r.status, 0) << "run " << i << ": " << r.err.toStdString();
    }
    // With DROWSEL_HEARTBEAT set, the saver writes beats to stdout, which the loop below waits for
    // before sending SIGTERM.
    env.insert("DROWSEL_HEARTBEAT", "1");
    for (int i = 0; i < 8; ++i) {
        QProcess saver;
        saver.setProcessEnvironment(env);
        saver.start(QStringLiteral(DROWSEL_BIN_DIR) + "/drowsel", {"--fullscreen", "Patchwork"});
        // Its first beat comes from the running event loop: Qt's connection is up.
        saver.waitForReadyRead(30000);
        saver.terminate();
        saver.waitForFinished(10000);
        EXPECT_EQ(saver.exitStatus(), QProcess::NormalExit) << "run " << i;
        EXPECT_EQ(saver.exitCode(), 0) << "run " << i << ": " << saver.readAllStandardError().toStdString();
    }
}

// After "--" a name that looks like an option is the saver's: here a bundle that cannot be loaded, whose
// failure shows that the name reached the loader.
TEST(DrowselCommand, ASaverNamedLikeAnOptionComesAfterTheEndOfOptions)
{
    QTemporaryDir dir;
    // A link makes the saver folder hold a bundle named --version.saver.
    ASSERT_TRUE(QFile::link(TestSupport::saverPath("Patchwork"), dir.path() + "/--version.saver"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DROWSEL_SAVER_PATH", dir.path());
    env.insert("XDG_CONFIG_HOME", dir.path());
    // After "--", --version is taken as the saver's name and -count 2 as its switch, so the run
    // reaches loading instead of printing the version.
    Outcome r = drowsel({"--frames", "1", "--output", dir.path() + "/f.png", "--", "--version", "-count", "2"}, env);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.startsWith("drowsel: --version: cannot load " + dir.path() + "/--version.saver: no symbol"))
        << r.err.toStdString();
    // Without "--", the same word is still the option.
    EXPECT_TRUE(drowsel({"--version"}, env).out.startsWith("drowsel "));
}

// A bundle that cannot be loaded is one line and status 1 in every mode, and leaves the preferences alone.
TEST(DrowselCommand, ABundleThatCannotBeLoadedIsOneLineInEveryMode)
{
    QTemporaryDir dir;
    // makeBrokenBundles builds bundles that cannot be loaded, each with its name and the reason
    // its failure must name.
    const std::vector<TestSupport::BrokenBundle> broken = TestSupport::makeBrokenBundles(dir.path() + "/savers");
    QDir().mkpath(dir.path() + "/drowsel");
    // A preferences file for the Bare domain, checked unchanged once every run has ended.
    const QByteArray prefs = R"({"count": 3})";
    QFile f(dir.path() + "/drowsel/org.drowsel.Bare.json");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(prefs);
    f.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DROWSEL_SAVER_PATH", dir.path() + "/savers");
    env.insert("XDG_CONFIG_HOME", dir.path());
    for (const TestSupport::BrokenBundle &b : broken) {
        // Drawing off screen and opening the preferences sheet must both fail the same way.
        for (const QStringList &mode : {QStringList{"--frames", "3", "--output", dir.path() + "/f.png"},
                                        QStringList{"--prefs"}}) {
            SCOPED_TRACE((b.name + " " + mode.join(' ')).toStdString());
            Outcome r = drowsel(QStringList{b.name} + mode, env);
            EXPECT_EQ(r.status, 1);
            // The line starts with the saver's name and the bundle's path under the temporary
            // savers folder, followed by the reason.
            EXPECT_TRUE(r.err.startsWith(QString("drowsel: %1: cannot load %2/savers/%1.saver: ").arg(b.name, dir.path())))
                << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(b.reason)) << r.err.toStdString();
            EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        }
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), prefs);
}

// drowsel --check passes the project's savers (found by name) and writes nothing of theirs.
TEST(DrowselCommand, CheckPassesTheProjectsSavers)
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", dir.path());
    // Each saver passes with one line on stdout naming the bundle found, and nothing on stderr.
    for (const QString name : {"Patchwork", "Engine"}) {
        Outcome r = drowsel({"--check", name}, env);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.err, "");
        const QString said = QString("drowsel: %1: no problems found in %2\n").arg(name, TestSupport::saverPath(name));
        EXPECT_EQ(r.out.toStdString(), said.toStdString());
    }
    // The config folder stays empty: checking saves no preferences.
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::NoDotAndDotDot | QDir::AllEntries));
}

// Each fault of a bundle (given by its path) is one line naming the saver, and the status is 1.
TEST(DrowselCommand, CheckSaysWhatIsWrongWithABundleOneLineEach)
{
    QTemporaryDir dir;
    const QString savers = dir.path() + "/savers";
    TestSupport::makeBrokenBundles(savers);
    // A bundle folder with nothing in it.
    QDir().mkpath(dir.path() + "/Empty.saver");
    const QString patchwork = TestSupport::saverPath("Patchwork");
    // A description cut off inside a tag, so the XML parser fails at a known offset.
    const QString cut = bundleWithDescription(patchwork, dir.path() + "/cut", "patchwork.xml",
                                              "<screensaver name=\"patchwork\" _label=\"Patchwork\"><boolean");
    // A well-formed description with a switch that the saver's options do not contain.
    const QString colour = bundleWithDescription(
        patchwork, dir.path() + "/colour", "patchwork.xml",
        "<screensaver name=\"patchwork\" _label=\"Patchwork\"><boolean _label=\"Colour\" arg-set=\"-colour\"/>"
        "<_description>x</_description></screensaver>");
    struct Case {
        QString bundle, name;
        QStringList lines;
    } cases[] = {
        {dir.path() + "/Empty.saver", "Empty", {"no readable Contents/Info.json in " + dir.path() + "/Empty.saver"}},
        {savers + "/Notable.saver", "Notable",
         {"no symbol \"notable_drowsel_function_table\" in " + savers + "/Notable.saver/Contents/Linux/bare.so"}},
        {TestSupport::testSaverPath("Lacking"), "Lacking",
         {"the function table has no draw_cb", "the function table has no free_cb"}},
        {cut, "Patchwork",
         {"XML Error: " + cut + "/Contents/Resources/patchwork.xml: Error parsing start element tag at offset 56"}},
        {colour, "Patchwork", {"\"-colour\" not present in options"}},
        {TestSupport::testSaverPath("Testhack"), "Testhack", {"warning: \"undeclared\" is in options but not defaults"}},
        {TestSupport::testSaverPath("Bare"), "Bare",
         {"bare.xml does not exist in the application bundle: " + TestSupport::testSaverPath("Bare") +
          "/Contents/Resources/"}},
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
    // Each fault is a line of its own with the "drowsel: " prefix and the saver's name, the whole
    // of stderr must match, and a warning alone, as for Testhack, already gives status 1.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bundle.toStdString());
        Outcome r = drowsel({"--check", c.bundle}, env);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        QString expected;
        for (const QString &line : c.lines)
            expected += "drowsel: " + c.name + ": " + line + "\n";
        EXPECT_EQ(r.err.toStdString(), expected.toStdString());
    }
}

// A saver whose table lacks callbacks the loop calls ends its run with the reason, and drowsel with status
// 1, rather than crashing the process that shows it.
TEST(DrowselCommand, ASaverLackingCallbacksEndsItsRunWithTheReason)
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", dir.path());
    // The saver path is the folder that holds the Lacking bundle, so the saver is found by name.
    env.insert("DROWSEL_SAVER_PATH", QFileInfo(TestSupport::testSaverPath("Lacking")).path());
    Outcome r = drowsel({"Lacking", "--frames", "2", "--size", "32x24", "--output", dir.filePath("f.png")}, env);
    EXPECT_EQ(r.status, 1);
    // The line comes from the run itself, so it starts with the saver's name rather than with
    // "drowsel: ".
    EXPECT_EQ(r.err.toStdString(),
              "Lacking: the function table has no draw_cb\n");
    // A run that fails writes no picture.
    EXPECT_FALSE(QFile::exists(dir.filePath("f.png")));
}

TEST(DrowselRunner, ADisplayThatIsNotThereIsOneLine)
{
    for (const AbsentDisplay &absent : kAbsentDisplays) {
        // drowsel-runner, run with no arguments, must fail the same way when the display is
        // absent, prefixed with its own name.
        Outcome r = program("drowsel-runner", {}, withAbsent(absent));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, QString("drowsel-runner: %1\n").arg(absent.problem));
    }
}

TEST(DrowselRunner, EndsCleanlyOnSigterm)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X server";
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/savers");
    // Through DROWSEL_SAVER_PATH, the runner finds only Patchwork.
    ASSERT_TRUE(QFile::link(TestSupport::saverPath("Patchwork"), dir.path() + "/savers/Patchwork.saver"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DROWSEL_SAVER_PATH", dir.path() + "/savers");
    env.insert("XDG_CONFIG_HOME", dir.path());
    QProcess runner;
    runner.setProcessEnvironment(env);
    runner.start(QStringLiteral(DROWSEL_BIN_DIR) + "/drowsel-runner", {});
    // The window is shown once the saver is in it; the signal is taken from before then.
    QProcess search;
    search.setProcessEnvironment(env);
    // With --sync, xdotool waits until a visible window of the runner's process has the title
    // Patchwork.
    search.start("xdotool", {"search", "--sync", "--onlyvisible", "--pid", QString::number(runner.processId()), "--name",
                             "^Patchwork$"});
    ASSERT_TRUE(search.waitForFinished(30000)) << "the runner showed no window";
    // SIGTERM must still end the runner with a normal exit and status 0.
    runner.terminate();
    ASSERT_TRUE(runner.waitForFinished(10000));
    EXPECT_EQ(runner.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(runner.exitCode(), 0) << runner.readAllStandardError().toStdString();
    QFile prefs(dir.path() + "/drowsel/org.drowsel.runner.json");
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    // Ending cleanly saves the window's frame under DrowselWindow0 in the runner's own
    // preferences.
    EXPECT_TRUE(prefs.readAll().contains("\"DrowselWindow0\"")) << "the window's frame was not saved";
}

// --describe says what a window needs to build a saver's options without loading it: its switches, its
// typed defaults and its description file; the window reads it back only within bounds.
TEST(DrowselCommand, DescribesASaversOptionsForAWindowToBuildThem)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No display is set, since describing a saver needs no window.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    // A "--" before the saver's name is accepted here too.
    Outcome r = drowsel({"--describe", "--", "Patchwork"}, env);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QString why;
    std::optional<SaverDescription> d = SaverDescription::fromJson(r.out.toUtf8(), &why);
    ASSERT_TRUE(d) << why.toStdString();
    EXPECT_EQ(d->name, "Patchwork");
    EXPECT_EQ(d->domain, "org.drowsel.Patchwork");
    EXPECT_EQ(d->descriptionFile, "patchwork.xml");
    // delay comes back typed as an integer, and doFPS as the boolean false.
    EXPECT_EQ(d->defaults.value("delay").typeId(), QMetaType::LongLong);
    EXPECT_EQ(d->defaults.value("doFPS"), false);
    const auto fps = std::find_if(d->switches.cbegin(), d->switches.cend(), [](const auto &s) { return s.option == "-fps"; });
    ASSERT_NE(fps, d->switches.cend());
    // -fps takes no value; it sets the .doFPS resource to True.
    EXPECT_EQ(fps->specifier, ".doFPS");
    EXPECT_FALSE(fps->takesValue);
    EXPECT_EQ(fps->value, "True");
    // What is written is read back the same.
    std::optional<SaverDescription> again = SaverDescription::fromJson(d->toJson(), &why);
    ASSERT_TRUE(again);
    // Writing the description read back gives the same JSON, so a round trip changes nothing.
    EXPECT_EQ(again->toJson(), d->toJson());

    // Each description is refused for the reason given: a top-level array, domains outside the
    // saver form, a description path that climbs out, a switch lacking fields, a nested default,
    // an overlong name, and a text one byte past kMaxBytes.
    const struct {
        QByteArray json;
        const char *why;
    } refused[] = {
        {"[]", "its description is not a JSON object"},
        {R"({"name": "X", "domain": "../../.bashrc"})", "names a preferences domain that is not a saver's"},
        {R"({"name": "X", "domain": "org.drowsel./x"})", "names a preferences domain that is not a saver's"},
        {R"({"name": "X", "domain": "org.drowsel.X", "description": "../../../etc/passwd"})", "names a file outside"},
        {R"({"name": "X", "domain": "org.drowsel.X", "switches": [{"option": "-a"}]})", "a switch that is not"},
        {R"({"name": "X", "domain": "org.drowsel.X", "defaults": {"a": [1]}})", "is not a boolean, number or text"},
        {R"({"name": ")" + QByteArray(2000, 'x') + R"(", "domain": "org.drowsel.X"})", "not a short text"},
        {QByteArray(SaverDescription::kMaxBytes + 1, ' '), "larger than"},
    };
    for (const auto &c : refused) {
        // Only the first 80 bytes are printed on failure, since the last case is larger than
        // kMaxBytes.
        EXPECT_FALSE(SaverDescription::fromJson(c.json, &why)) << c.json.left(80).constData();
        EXPECT_TRUE(why.contains(c.why)) << why.toStdString();
    }
    // A saver's own switches are no part of a description.
    EXPECT_EQ(drowsel({"--describe", "Patchwork", "-delay", "3"}, env).err,
              "drowsel: --describe takes one saver and no switches\n");
}
