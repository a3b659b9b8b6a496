// `drowsel --fullscreen` as a native client of a Wayland session: a surface drawn on every output, monitors
// plugged in while it runs included, and the user's input ending it as on X11.
#include "tests/TestSway.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The share of pixels of `now` that differ from `before` (the output before the saver started: sway's
// empty background of one colour).
double changedShare(const QImage &before, const QImage &now)
{
    if (now.size() != before.size() || now.isNull())
        return 0;
    long changed = 0;
    for (int y = 0; y < now.height(); y += 2)
        for (int x = 0; x < now.width(); x += 2)
            changed += now.pixel(x, y) != before.pixel(x, y);
    return double(changed) / ((now.width() + 1) / 2 * ((now.height() + 1) / 2));
}

// Whether the output comes to show the saver over (nearly) all of it: the engine turns and drifts over a
// black ground, so hardly a pixel keeps the empty background's colour.
bool drawnWhole(const HeadlessSway &sway, const QString &output, const QImage &before)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
        if (changedShare(before, sway.grab(output)) > 0.95)
            return true;
        QThread::msleep(200);
    }
    return false;
}

// Whether the process ends (by itself) with status 0 within `ms`.
bool endsCleanly(QProcess &p, int ms = 10000)
{
    return p.waitForFinished(ms) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A full-screen Engine in the session.
std::unique_ptr<QProcess> startSaver(const HeadlessSway &sway)
{
    auto p = sway.client(QStringLiteral(DROWSEL_BIN_DIR) + "/drowsel", {"--fullscreen", "Engine"});
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start();
    return p;
}

QStringList outputNames(const HeadlessSway &sway)
{
    QStringList names;
    for (const QJsonValue &o : sway.query("get_outputs"))
        names << o.toObject().value("name").toString();
    return names;
}

} // namespace

TEST(FullScreenOnWayland, EveryOutputIsDrawnAndOnlyMotionBeyondTheJitterEndsIt)
{
    HeadlessSway sway(2);
    if (!sway.started())
        GTEST_SKIP() << sway.whyNot().toStdString();
    ASSERT_TRUE(sway.movePointer(640, 360));
    const QStringList outputs = outputNames(sway);
    ASSERT_EQ(outputs.size(), 2);
    // The second is a HiDPI one: the saver covers its every device pixel.
    ASSERT_TRUE(sway.command(QString("output %1 scale 2").arg(outputs[1])));
    std::vector<QImage> before;
    for (const QString &o : outputs)
        before.push_back(sway.grab(o));

    auto saver = startSaver(sway);
    ASSERT_TRUE(saver->waitForStarted());
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(drawnWhole(sway, outputs[i], before[size_t(i)])) << outputs[i].toStdString();

    ASSERT_TRUE(sway.movePointer(1, 0));
    EXPECT_FALSE(saver->waitForFinished(1500)) << "a one-pixel jiggle ended the saver";
    ASSERT_TRUE(sway.movePointer(40, 0));
    EXPECT_TRUE(endsCleanly(*saver)) << sway.log().toStdString();
}

// The client first learns where the pointer is as it enters the saver's surface: one large first move from
// there ends it.
TEST(FullScreenOnWayland, AFirstMoveBeyondTheJitterEndsIt)
{
    HeadlessSway sway(1);
    if (!sway.started())
        GTEST_SKIP() << sway.whyNot().toStdString();
    ASSERT_TRUE(sway.movePointer(640, 360));
    const QImage empty = sway.grab("HEADLESS-1");
    auto saver = startSaver(sway);
    ASSERT_TRUE(saver->waitForStarted());
    ASSERT_TRUE(drawnWhole(sway, "HEADLESS-1", empty));
    ASSERT_TRUE(sway.movePointer(0, 40));
    EXPECT_TRUE(endsCleanly(*saver));
}

TEST(FullScreenOnWayland, AnOutputAddedWhileItRunsIsDrawnAndAKeyEndsIt)
{
    HeadlessSway sway(1);
    if (!sway.started())
        GTEST_SKIP() << sway.whyNot().toStdString();
    const QImage empty = sway.grab("HEADLESS-1");
    auto saver = startSaver(sway);
    ASSERT_TRUE(saver->waitForStarted());
    ASSERT_TRUE(drawnWhole(sway, "HEADLESS-1", empty));
    const QString added = sway.createOutput();
    ASSERT_FALSE(added.isEmpty());
    EXPECT_TRUE(drawnWhole(sway, added, empty)) << "the new output shows the saver";
    ASSERT_TRUE(sway.type("a"));
    EXPECT_TRUE(endsCleanly(*saver));
}
