// RemoteSaverView: savers drawn by child `drowsel` processes and shown here; a saver that crashes, hangs or
// cannot be loaded shows an error tile, and the views beside it keep drawing.
#include "runner/RemoteSaverView.h"

#include "runner/SaverChild.h"

#include "tests/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

bool waitFor(const std::function<bool()> &done, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

int pixelsOf(const QImage &image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

bool running(qint64 pid)
{
    return QFile::exists(QString("/proc/%1").arg(pid));
}

// The test savers, a bundle that cannot be loaded (its module lacks the table) and the project's savers,
// where the children look for them.
class RemoteSaverViewTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_broken = new QTemporaryDir;
        TestSupport::makeBrokenBundles(s_broken->path());
        s_savedPath = qgetenv("DROWSEL_SAVER_PATH");
        const QString path = s_broken->path() + ":" + QFileInfo(TestSupport::testSaverPath("Testhack")).path() + ":" +
                             DROWSEL_HOSTILE_SAVER_DIR + ":" + QFileInfo(TestSupport::saverPath("Patchwork")).path();
        qputenv("DROWSEL_SAVER_PATH", QFile::encodeName(path));
    }
    static void TearDownTestSuite()
    {
        qputenv("DROWSEL_SAVER_PATH", s_savedPath);
        delete s_broken;
    }

    RemoteSaverView *add(const QString &saver, const QVariantMap &resources = {})
    {
        auto *view = new RemoteSaverView(&window);
        view->setDrowselProgram(QStringLiteral(DROWSEL_BIN_DIR) + "/drowsel");
        view->setFixedSize(160, 120);
        view->setFramesPerSecond(30);
        grid->addWidget(view, 0, grid->count());
        saverOf[view] = saver;
        resourcesOf[view] = resources;
        return view;
    }
    void startAll()
    {
        window.show();
        for (auto it = saverOf.cbegin(); it != saverOf.cend(); ++it)
            it.key()->start(it.value(), resourcesOf.value(it.key()));
    }

    QWidget window;
    QGridLayout *grid = new QGridLayout(&window);
    QHash<RemoteSaverView *, QString> saverOf;
    QHash<RemoteSaverView *, QVariantMap> resourcesOf;
    static QTemporaryDir *s_broken;
    static QByteArray s_savedPath;
};

QTemporaryDir *RemoteSaverViewTest::s_broken = nullptr;
QByteArray RemoteSaverViewTest::s_savedPath;

TEST_F(RemoteSaverViewTest, BadSaversShowTheirReasonWhileAGoodOneKeepsDrawing)
{
    RemoteSaverView *good = add("Patchwork");
    struct Bad {
        RemoteSaverView *view;
        QString reason;
    } bad[] = {
        {add("Crasher"), "Crasher crashed (signal 11: segmentation fault)"},
        {add("Sleeper"), "Sleeper stopped responding"},
        {add("Notable"), "cannot load " + s_broken->path() + "/Notable.saver: no symbol \"notable_drowsel_function_table\""},
        {add("Patchwork"), "cannot run " + s_broken->path() + "/no-drowsel: "},
    };
    bad[3].view->setDrowselProgram(s_broken->path() + "/no-drowsel");
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const Bad &b : bad)
        spies.push_back(std::make_unique<QSignalSpy>(b.view, &RemoteSaverView::failed));
    startAll();
    for (const Bad &b : bad)
        EXPECT_EQ(b.view->state(), RemoteSaverView::State::Starting);
    ASSERT_TRUE(waitFor([&] {
        for (const Bad &b : bad)
            if (b.view->state() != RemoteSaverView::State::Failed)
                return false;
        return true;
    }));
    for (size_t i = 0; i < std::size(bad); ++i) {
        SCOPED_TRACE(saverOf[bad[i].view].toStdString());
        EXPECT_TRUE(bad[i].view->failureReason().startsWith(bad[i].reason)) << bad[i].view->failureReason().toStdString();
        ASSERT_EQ(spies[i]->count(), 1);
        EXPECT_EQ(spies[i]->at(0).at(0).toString(), bad[i].view->failureReason());
        EXPECT_EQ(bad[i].view->processId(), 0);
        // The tile: dark, with the name and the reason written on it.
        const QImage tile = bad[i].view->grab().toImage();
        EXPECT_GT(pixelsOf(tile, qRgb(0x1e, 0x1e, 0x1e)), tile.width() * tile.height() / 2);
        EXPECT_GT(pixelsOf(tile, qRgb(0xee, 0xee, 0xee)), 10);
    }
    ASSERT_EQ(good->state(), RemoteSaverView::State::Drawing);
    const qint64 shown = good->framesShown();
    EXPECT_TRUE(waitFor([&] { return good->framesShown() > shown + 3; }));
    const QImage frame = good->lastFrame();
    EXPECT_EQ(frame.size(), QSize(160, 120));
    EXPECT_LT(pixelsOf(frame, qRgb(0, 0, 0)), frame.width() * frame.height() / 2);
}

TEST_F(RemoteSaverViewTest, RestartWithValuesForTheRunChangesThePicture)
{
    RemoteSaverView *view = add("Patchwork");
    QSignalSpy first(view, &RemoteSaverView::firstFrameShown);
    startAll();
    ASSERT_TRUE(waitFor([&] { return view->framesShown() >= 3; }));
    EXPECT_EQ(first.count(), 1);
    const QRgb green = qRgb(0, 0xff, 0);
    EXPECT_EQ(pixelsOf(view->lastFrame(), green), 0);
    const qint64 before = view->processId();
    // The seams are sewn in the foreground colour.
    view->start("Patchwork", {{"foreground", "#00ff00"}});
    EXPECT_EQ(view->state(), RemoteSaverView::State::Starting);
    EXPECT_NE(view->processId(), before);
    ASSERT_TRUE(waitFor([&] { return view->framesShown() >= 3; }));
    EXPECT_EQ(first.count(), 2);
    EXPECT_GT(pixelsOf(view->lastFrame(), green), 100);
}

// A saver that asks for a pause longer than the hang limit between its frames is not taken for a hung one.
TEST_F(RemoteSaverViewTest, ASaverPausingLongerThanTheHangLimitIsNotHung)
{
    RemoteSaverView *view = add("Patchwork", {{"delay", (RemoteSaverView::kHangMs + 500) * 1000}});
    startAll();
    ASSERT_TRUE(waitFor([&] { return view->framesShown() >= 1; }));
    EXPECT_TRUE(waitFor([&] { return view->framesShown() >= 2 || view->state() == RemoteSaverView::State::Failed; },
                        RemoteSaverView::kHangMs + 5000));
    EXPECT_EQ(view->state(), RemoteSaverView::State::Drawing) << view->failureReason().toStdString();
    EXPECT_EQ(view->framesShown(), 2);
}

TEST_F(RemoteSaverViewTest, StoppingOrDestroyingTheViewEndsItsChild)
{
    RemoteSaverView *stopped = add("Patchwork");
    auto *destroyed = add("Patchwork");
    startAll();
    ASSERT_TRUE(waitFor([&] { return stopped->framesShown() > 0 && destroyed->framesShown() > 0; }));
    const qint64 pids[] = {stopped->processId(), destroyed->processId()};
    ASSERT_GT(pids[0], 0);
    ASSERT_GT(pids[1], 0);
    stopped->stop();
    EXPECT_EQ(stopped->state(), RemoteSaverView::State::Idle);
    EXPECT_EQ(stopped->processId(), 0);
    delete destroyed;
    EXPECT_TRUE(waitFor([&] { return !running(pids[0]) && !running(pids[1]); }));
}

// The processes of this user whose name (as `ps` shows it) is `name`.
QList<qint64> processesNamed(const QByteArray &name)
{
    QList<qint64> found;
    for (const QString &pid : QDir("/proc").entryList(QDir::Dirs)) {
        QFile comm("/proc/" + pid + "/comm");
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            found << pid.toLongLong();
    }
    return found;
}

// A field of /proc/PID/status ("SigIgn", "NSpgid"), as text.
QByteArray statusField(qint64 pid, const QByteArray &field)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return QByteArray();
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ":"))
            return line.mid(field.size() + 1).trimmed();
    return QByteArray();
}

// A saver child takes only so much memory: one that takes more every frame is stopped at its limit, and its
// tile names the limit.
TEST_F(RemoteSaverViewTest, ASaverTakingEverMoreMemoryIsStoppedAtItsLimit)
{
    EXPECT_EQ(RemoteSaverView().memoryLimit(), SaverChild::kThumbnailMemory);
    RemoteSaverView *view = add("Hog");
    view->setMemoryLimit(qint64(160) << 20);
    startAll();
    ASSERT_TRUE(waitFor([&] { return view->state() == RemoteSaverView::State::Failed; }));
    EXPECT_EQ(view->failureReason(), "Hog needed more than the 160 MiB of memory it may use");
}

// Ending a child ends what it started, even a process that ignores SIGTERM; and a child does not inherit
// the signals this process ignores.
TEST_F(RemoteSaverViewTest, WhatASaverStartedEndsWithItAndItIgnoresNoSignalItself)
{
    ASSERT_TRUE(processesNamed("forker-helper").isEmpty());
    struct sigaction ignore = {}, old = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGUSR1, &ignore, &old);
    RemoteSaverView *view = add("Forker");
    startAll();
    sigaction(SIGUSR1, &old, nullptr);
    ASSERT_TRUE(waitFor([&] { return view->framesShown() > 0 && processesNamed("forker-helper").size() == 1; }));
    const qint64 child = view->processId();
    const qint64 helper = processesNamed("forker-helper").first();
    // The child leads a group of its own, the helper in it.
    EXPECT_EQ(statusField(child, "NSpgid"), QByteArray::number(child));
    EXPECT_EQ(statusField(helper, "NSpgid"), QByteArray::number(child));
    EXPECT_EQ(statusField(child, "SigIgn").toULongLong(nullptr, 16) & (1ull << (SIGUSR1 - 1)), 0u);
    delete view;
    EXPECT_TRUE(waitFor([&] { return !running(child) && !running(helper); }, 3000));
}

TEST_F(RemoteSaverViewTest, AHiddenViewAsksForNoFramesAndAResizeRedrawsAtTheNewSize)
{
    RemoteSaverView *view = add("Patchwork");
    startAll();
    ASSERT_TRUE(waitFor([&] { return view->framesShown() >= 2; }));
    view->hide();
    // The frame asked for before the hide may still come.
    waitFor([] { return false; }, 300);
    const qint64 hidden = view->framesShown();
    waitFor([] { return false; }, 500);
    EXPECT_EQ(view->framesShown(), hidden);
    view->show();
    EXPECT_TRUE(waitFor([&] { return view->framesShown() > hidden; }));

    const qint64 pid = view->processId();
    view->setFixedSize(200, 100);
    EXPECT_TRUE(waitFor([&] { return view->processId() != pid && view->lastFrame().size() == QSize(200, 100); }));
    EXPECT_EQ(view->state(), RemoteSaverView::State::Drawing);
}

} // namespace
