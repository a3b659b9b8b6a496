// `drowsel SAVER` in a window of a Wayland session shows the frame that off-screen drawing makes of the same
// saver, and what needs X11 says so.
#include "tests/TestSway.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString drowselPath()
{
    return QStringLiteral(DROWSEL_BIN_DIR) + "/drowsel";
}

// How many of the pixels of `a` that `counts` picks differ between the two pictures by more than `tolerance` in
// some channel, and how many it picked.
struct Difference {
    long over = 0, compared = 0;
};
Difference compare(const QImage &a, const QImage &b, int tolerance, const std::function<bool(QRgb)> &counts)
{
    Difference d;
    if (a.size() != b.size())
        return {1, 0};
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (!counts(p))
                continue;
            ++d.compared;
            d.over += std::max({abs(qRed(p) - qRed(q)), abs(qGreen(p) - qGreen(q)), abs(qBlue(p) - qBlue(q))}) >
                      tolerance;
        }
    return d;
}

// Pixels allowed to differ by more than the tolerance: the window's GL surface and the off-screen framebuffer
// round a few edge pixels of the same scene differently.
constexpr long kStrayPixels = 20;

// Runs the saver in a 320x240 window (floating, so the session keeps its size) and off screen with the same
// switches, one frame each: a delay of 100 s keeps the window on its first frame. Returns the off-screen frame
// and what the window shows once it matches it (or the last thing it showed).
struct Frames {
    QImage offScreen, window;
};
Frames windowAndOffScreen(HeadlessSway &sway, const QString &saver, const QStringList &switches,
                          const std::function<bool(QRgb)> &counts, int tolerance, QString *problem)
{
    Frames f;
    QTemporaryDir dir;
    const QString png = dir.filePath("frame.png");
    bool ok = false;
    sway.run(drowselPath(), QStringList{"--frames", "1", "--size", "320x240", "--output", png, saver} + switches, &ok,
             60000);
    f.offScreen = QImage(png).convertToFormat(QImage::Format_RGB32);
    if (!ok || f.offScreen.size() != QSize(320, 240)) {
        *problem = "no off-screen frame";
        return f;
    }
    sway.command("for_window [title=\"Drowsel$\"] floating enable");
    auto p = sway.client(drowselPath(), QStringList{"--size", "320x240", saver} + switches);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000 && p->state() != QProcess::NotRunning) {
        QThread::msleep(300);
        const QRect rect = sway.windowRect("Drowsel");
        if (rect.isEmpty())
            continue;
        f.window = sway.grab("HEADLESS-1").copy(rect).convertToFormat(QImage::Format_RGB32);
        if (f.window.size() != f.offScreen.size()) {
            *problem = QString("the window is %1x%2").arg(f.window.width()).arg(f.window.height());
            continue;
        }
        problem->clear();
        if (compare(f.offScreen, f.window, tolerance, counts).over <= kStrayPixels)
            break;
    }
    p->terminate();
    p->waitForFinished(5000);
    return f;
}

} // namespace

TEST(WindowOnWayland, EngineShowsTheFrameDrawnOffScreen)
{
    HeadlessSway sway(1);
    if (!sway.started())
        GTEST_SKIP() << sway.whyNot().toStdString();
    QString problem;
    auto all = [](QRgb) { return true; };
    Frames f = windowAndOffScreen(sway, "Engine", {"-engine", "bmw_m3", "-no-move", "-no-spin", "-delay", "100000000"},
                                  all, 2, &problem);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    const Difference d = compare(f.offScreen, f.window, 2, all);
    EXPECT_LE(d.over, kStrayPixels) << "of " << d.compared;
}

// A quilt is sewn at random, but its middle patch shows the picture given, in the same place on screen as off.
TEST(WindowOnWayland, PatchworkShowsTheFrameDrawnOffScreen)
{
    HeadlessSway sway(1);
    if (!sway.started())
        GTEST_SKIP() << sway.whyNot().toStdString();
    QTemporaryDir dir;
    const QRgb pictured = 0xff123456;
    QImage picture(128, 128, QImage::Format_RGB32);
    picture.fill(pictured);
    ASSERT_TRUE(picture.save(dir.filePath("picture.png")));
    QString problem;
    auto isPicture = [&](QRgb p) { return p == pictured; };
    Frames f = windowAndOffScreen(sway, "Patchwork",
                                  {"--resources", "{\"highlightInterval\": 100000000}", "-image",
                                   dir.filePath("picture.png"), "-no-stitch", "-count", "3", "-delay", "100000000"},
                                  isPicture, 0, &problem);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    const Difference d = compare(f.offScreen, f.window, 0, isPicture);
    EXPECT_GT(d.compared, 100 * 100) << "the middle patch is the picture";
    EXPECT_LE(d.over, kStrayPixels) << "of " << d.compared;
}

// With WAYLAND_DISPLAY set the programs are Wayland clients, even where XWayland's DISPLAY is set too, and
// there --window-id says in one line that it needs X11; QT_QPA_PLATFORM=xcb takes them to X11.
TEST(WindowOnWayland, WindowIdIsOneLineSayingItIsForX11)
{
    HeadlessSway sway(1);
    if (!sway.started())
        GTEST_SKIP() << sway.whyNot().toStdString();
    const QString display = qEnvironmentVariable("DISPLAY");
    struct Case {
        QString display, platform, err;
    } cases[] = {
        {"", "", "drowsel: --window-id draws inside an X11 window, which Wayland clients cannot reach; to draw in "
                 "one under XWayland, run with QT_QPA_PLATFORM=xcb\n"},
        {display, "", "drowsel: --window-id draws inside an X11 window"},
        {display, "xcb", "drowsel: no X11 window 0x7ffffff0 to draw in\n"},
    };
    for (const Case &c : cases) {
        if (c.display.isEmpty() && !c.platform.isEmpty())
            continue;
        SCOPED_TRACE(("DISPLAY=" + c.display + " QT_QPA_PLATFORM=" + c.platform).toStdString());
        auto p = sway.client(drowselPath(), {"--window-id", "0x7ffffff0", "Patchwork"});
        QProcessEnvironment env = p->processEnvironment();
        env.remove("XDG_SESSION_TYPE");
        if (!c.display.isEmpty()) {
            env.insert("DISPLAY", c.display);
            if (qEnvironmentVariableIsSet("XAUTHORITY"))
                env.insert("XAUTHORITY", qEnvironmentVariable("XAUTHORITY"));
        }
        if (!c.platform.isEmpty())
            env.insert("QT_QPA_PLATFORM", c.platform);
        p->setProcessEnvironment(env);
        p->start();
        ASSERT_TRUE(p->waitForFinished(30000));
        EXPECT_EQ(p->exitCode(), 1);
        const QString err = QString::fromLocal8Bit(p->readAllStandardError());
        EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
        EXPECT_TRUE(err.startsWith(c.err)) << err.toStdString();
    }
}
