// The drowsel command, run as a user runs it.
#include "platform/PreferencesFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QWidget>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    int status;
    QString out, err;
};

Outcome drowsel(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(DROWSEL_BIN_DIR) + "/drowsel", args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

} // namespace

TEST(DrowselCommand, ListsTheSaversItFinds)
{
    Outcome r = drowsel({"--list"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.split('\n').contains("Patchwork")) << r.out.toStdString();
}

TEST(DrowselCommand, BadInputIsOneLineAndStatusOne)
{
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
    };
    for (const Case &c : cases) {
        Outcome r = drowsel(c.args);
        EXPECT_EQ(r.status, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith("drowsel: ")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    }
    // The saver's own switches come first, then the built-in ones.
    Outcome r = drowsel({"Patchwork", "-bogus"});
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
    env.insert("DROWSEL_SAVER_PATH", dir.path() + "/none");
    env.insert("XDG_DATA_HOME", dir.path() + "/data");
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(dir.path() + "/bin/drowsel", {"--list"});
    ASSERT_TRUE(p.waitForFinished(60000));
    QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(err.startsWith("drowsel: no savers found; looked in " + dir.path() + "/none, ")) << err.toStdString();
    EXPECT_TRUE(err.contains(dir.path() + "/data/drowsel/savers")) << err.toStdString();
    EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
}

TEST(DrowselCommand, ADisplayThatIsNotThereIsOneLineNotAnAbort)
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", ":4093"); // no server there
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    env.insert("XDG_CONFIG_HOME", dir.path());
    Outcome window = drowsel({"Patchwork"}, env);
    EXPECT_EQ(window.status, 1);
    EXPECT_EQ(window.err, "drowsel: cannot open display \":4093\"; use --frames N --output FILE.png to draw off screen\n");
    Outcome list = drowsel({"--list"}, env);
    EXPECT_EQ(list.status, 0) << list.err.toStdString();
    EXPECT_TRUE(list.out.split('\n').contains("Patchwork"));
    QString png = dir.path() + "/f.png";
    Outcome frames = drowsel({"--frames", "2", "--size", "64x48", "--output", png, "Patchwork"}, env);
    EXPECT_EQ(frames.status, 0) << frames.err.toStdString();
    EXPECT_EQ(QImage(png).size(), QSize(64, 48));
}

TEST(DrowselCommand, DrawsFramesOffScreenWithoutSavingItsSwitches)
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", dir.path());
    QString png = dir.path() + "/quilt.png";
    Outcome r = drowsel({"Patchwork", "--frames", "4", "--size", "96x64", "--output", png, "-count", "3", "-delay", "0"}, env);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(png)) << r.out.toStdString();
    QImage image(png);
    EXPECT_EQ(image.size(), QSize(96, 64));
    QFile prefs(dir.path() + "/drowsel/org.drowsel.Patchwork.json");
    if (prefs.open(QIODevice::ReadOnly)) {
        auto saved = PreferencesFile::parse(prefs.readAll());
        ASSERT_TRUE(saved);
        EXPECT_FALSE(saved->contains("count"));
    }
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
        Outcome r = drowsel({"Patchwork", "--frames", "1", "--size", "32x24", "--output", file}, env);
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err.toStdString();
        QImageReader reader(file);
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), c.format) << c.name;
    }
}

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
    EXPECT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().toStdString();
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);

    Outcome r = drowsel({"--window-id", "0x7ffffff0", "Patchwork"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("no X11 window 0x7ffffff0 to draw in")) << r.err.toStdString();
}
