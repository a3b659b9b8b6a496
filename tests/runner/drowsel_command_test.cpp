// The drowsel command, run as a user runs it.
#include "platform/PreferencesFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QWidget>
#include <QImage>
#include <QProcess>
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
        {{}, "no saver named"},
    };
    for (const Case &c : cases) {
        Outcome r = drowsel(c.args);
        EXPECT_EQ(r.status, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith("drowsel: ")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    }
    Outcome r = drowsel({"Patchwork", "-bogus"});
    EXPECT_TRUE(r.err.contains("-delay VALUE") && r.err.contains("-no-stitch") && r.err.contains("-fps"))
        << r.err.toStdString();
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
