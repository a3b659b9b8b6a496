// `drowsel --fullscreen` as a native client of a Wayland session: a surface drawn on every output, monitors
// plugged in while it runs included, and the user's input ending it as on X11. Each case runs both ways the
// saver covers the outputs: on the compositor's overlay layer (sway offers the layer shell), and as full-screen
// windows (DROWSEL_LAYER_SHELL=0, as on compositors without it).
#include "tests/TestSway.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <set>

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

// A full-screen Engine in the session, on the overlay layer or in full-screen windows.
std::unique_ptr<QProcess> startSaver(const HeadlessSway &sway, bool overlay)
{
    auto p = sway.client(QStringLiteral(DROWSEL_BIN_DIR) + "/drowsel", {"--fullscreen", "Engine"});
    if (!overlay) {
        QProcessEnvironment env = p->processEnvironment();
        env.insert("DROWSEL_LAYER_SHELL", "0");
        p->setProcessEnvironment(env);
    }
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start();
    return p;
}

// The windows sway manages: the overlay layer's surfaces are none of them.
int windowCount(const HeadlessSway &sway)
{
    std::function<int(const QJsonObject &)> count = [&](const QJsonObject &node) {
        int n = node.value("type").toString() == "con" && node.contains("app_id") ? 1 : 0;
        for (const QJsonValue &child : node.value("nodes").toArray())
            n += count(child.toObject());
        for (const QJsonValue &child : node.value("floating_nodes").toArray())
            n += count(child.toObject());
        return n;
    };
    return count(sway.tree());
}

class FullScreenOnWayland : public ::testing::TestWithParam<bool> {};

QStringList outputNames(const HeadlessSway &sway)
{
    QStringList names;
    for (const QJsonValue &o : sway.query("get_outputs"))
        names << o.toObject().value("name").toString();
    return names;
}

} // namespace

TEST_P(FullScreenOnWayland, EveryOutputIsDrawnAndOnlyMotionBeyondTheJitterEndsIt)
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

    auto saver = startSaver(sway, GetParam());
    ASSERT_TRUE(saver->waitForStarted());
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(drawnWhole(sway, outputs[i], before[size_t(i)])) << outputs[i].toStdString();
    EXPECT_EQ(windowCount(sway), GetParam() ? 0 : 2) << "overlay surfaces, or one full-screen window an output";

    ASSERT_TRUE(sway.movePointer(1, 0));
    EXPECT_FALSE(saver->waitForFinished(1500)) << "a one-pixel jiggle ended the saver";
    ASSERT_TRUE(sway.movePointer(40, 0));
    EXPECT_TRUE(endsCleanly(*saver)) << sway.log().toStdString();
}

// The client first learns where the pointer is as it enters the saver's surface: one large first move from
// there ends it.
TEST_P(FullScreenOnWayland, AFirstMoveBeyondTheJitterEndsIt)
{
    HeadlessSway sway(1);
    if (!sway.started())
        GTEST_SKIP() << sway.whyNot().toStdString();
    ASSERT_TRUE(sway.movePointer(640, 360));
    const QImage empty = sway.grab("HEADLESS-1");
    auto saver = startSaver(sway, GetParam());
    ASSERT_TRUE(saver->waitForStarted());
    ASSERT_TRUE(drawnWhole(sway, "HEADLESS-1", empty));
    ASSERT_TRUE(sway.movePointer(0, 40));
    EXPECT_TRUE(endsCleanly(*saver));
}

TEST_P(FullScreenOnWayland, AnOutputAddedWhileItRunsIsDrawnAndAKeyEndsIt)
{
    HeadlessSway sway(1);
    if (!sway.started())
        GTEST_SKIP() << sway.whyNot().toStdString();
    const QImage empty = sway.grab("HEADLESS-1");
    auto saver = startSaver(sway, GetParam());
    ASSERT_TRUE(saver->waitForStarted());
    ASSERT_TRUE(drawnWhole(sway, "HEADLESS-1", empty));
    const QString added = sway.createOutput();
    ASSERT_FALSE(added.isEmpty());
    EXPECT_TRUE(drawnWhole(sway, added, empty)) << "the new output shows the saver";
    ASSERT_TRUE(sway.type("a"));
    EXPECT_TRUE(endsCleanly(*saver));
}

INSTANTIATE_TEST_SUITE_P(Ways, FullScreenOnWayland, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "OverlayLayer" : "FullScreenWindows";
                         });

// With --per-output each output shows a saver of its own: Patchwork's many colours on one, Clock's grey text
// on black on the other.
TEST(FullScreenOnWaylandPerOutput, TwoOutputsShowTwoSavers)
{
    HeadlessSway sway(2);
    if (!sway.started())
        GTEST_SKIP() << sway.whyNot().toStdString();
    ASSERT_TRUE(sway.movePointer(640, 360));
    const QStringList outputs = outputNames(sway);
    ASSERT_EQ(outputs.size(), 2);
    auto saver = sway.client(QStringLiteral(DROWSEL_BIN_DIR) + "/drowsel",
                             {"--fullscreen", "--per-output", "Clock", "Patchwork"});
    saver->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    saver->start();
    ASSERT_TRUE(saver->waitForStarted());
    // What an output shows: many colours (Patchwork), or black with a little grey (Clock).
    auto kind = [](const QImage &shown) {
        std::set<QRgb> colours;
        long black = 0, all = 0;
        for (int y = 0; y < shown.height(); y += 4)
            for (int x = 0; x < shown.width(); x += 4, ++all) {
                QRgb c = shown.pixel(x, y) & 0xffffff;
                colours.insert(c);
                black += c == 0;
            }
        if (colours.size() > 20 && black < all / 2)
            return QString("patchwork");
        if (black > all * 8 / 10 && black < all)
            return QString("clock");
        return QString();
    };
    std::set<QString> seen;
    QElapsedTimer waited;
    waited.start();
    while (seen.size() < 2 && waited.elapsed() < 30000) {
        seen.clear();
        for (const QString &o : outputs)
            seen.insert(kind(sway.grab(o)));
        seen.erase(QString());
        QThread::msleep(200);
    }
    EXPECT_EQ(seen, (std::set<QString>{"clock", "patchwork"}));
    ASSERT_TRUE(sway.movePointer(40, 0));
    EXPECT_TRUE(endsCleanly(*saver)) << sway.log().toStdString();
}
