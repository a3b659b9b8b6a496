// The Engine saver as the host runs it: pictures on screen and off screen, model names, two views at once,
// and many starts and stops of one view.
#include "platform/ScreenSaverView.h"
#include "platform/UserDefaults.h"
#include "tests/ResidentSize.h"
#include "tests/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every helper and test writes the Engine's arguments through this one domain, so a value set here
// is still there for later views until it is set back. That is why the tests that turn on spin,
// titles or doFPS turn them off again at their end.
UserDefaults &engineDefaults()
{
    return UserDefaults::forDomain("org.drowsel.Engine");
}

// A still engine (no wander, no tumble) of the given model, so that its pictures depend only on the frame.
std::unique_ptr<ScreenSaverView> makeEngine(const char *model, QSize size = QSize(320, 240), bool onScreen = false)
{
    engineDefaults().setArgument("engine", QString::fromUtf8(model));
    // Move and spin go back to false on every call. A test that wants the tumble sets spin after
    // makeEngine and before the view's first frame, as the drag tests do.
    engineDefaults().setArgument("move", false);
    engineDefaults().setArgument("spin", false);
    auto view = TestSupport::makeView(TestSupport::saverPath("Engine"), QRect(QPoint(0, 0), size), true);
    // Off-screen views still get show(), but without a window on the display; their pictures come
    // only from renderedFrame().
    if (!onScreen)
        view->setAttribute(Qt::WA_DontShowOnScreen);
    view->show();
    view->setDrawsEveryTick(true);
    return view;
}

// Starts the view and draws `frames` frames; the model is read from the arguments at the first one.
QImage startAndDraw(ScreenSaverView *view, const char *model, int frames)
{
    // The model is set again here because another makeEngine may have changed the shared argument
    // since this view was made. In TwoViewsTurnTheirOwnEngines, b is made as "Jaguar XKE" after a;
    // without this line, a's first frame would read that model.
    engineDefaults().setArgument("engine", QString::fromUtf8(model));
    view->startAnimation();
    for (int i = 0; i < frames; ++i)
        view->animateOneFrame();
    return view->renderedFrame();
}

// Unlike startAndDraw, this keeps the running animation, so frame counts add up: startAndDraw with
// 3 and then drawMore with 2 gives the picture after frame 5.
QImage drawMore(ScreenSaverView *view, int frames)
{
    for (int i = 0; i < frames; ++i)
        view->animateOneFrame();
    return view->renderedFrame();
}

// The largest difference of one colour channel between two pictures of the same size, and how many pixels
// differ by more than `tolerance`.
struct Difference {
    int largest = 0;
    int pixelsOver = 0;
};
// Walks a's width and height only, so b must be at least as large. Example: p = (10, 20, 30) and q
// = (12, 20, 20) differ by 2, 0 and 10, so most is 10; with tolerance 8 that pixel counts as over.
Difference compare(const QImage &a, const QImage &b, int tolerance)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // Only red, green and blue are compared; alpha is ignored.
            int most = std::max({abs(qRed(p) - qRed(q)), abs(qGreen(p) - qGreen(q)), abs(qBlue(p) - qBlue(q))});
            d.largest = std::max(d.largest, most);
            d.pixelsOver += most > tolerance;
        }
    return d;
}

// A pixel counts when any of its red, green or blue is non-zero, whatever its alpha, so pure black
// counts as empty.
int colouredPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xffffff) != 0;
    return n;
}

// The rectangle that holds every coloured pixel.
QRect inked(const QImage &image)
{
    // Starts as a null rectangle, and uniting with a null rectangle gives the other one. An
    // all-black image therefore returns a null rectangle, which isEmpty() reports as empty.
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != 0)
                r |= QRect(x, y, 1, 1);
    return r;
}

bool sendMouse(ScreenSaverView *view, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    // Press and release name the left button as the one that changed; a move names none, and
    // `buttons` says what is held during it.
    Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, view->mapToGlobal(at), button, buttons, Qt::NoModifier);
    // Qt builds events already accepted; clearing the flag first makes the return value say
    // whether the view's handler accepted this event.
    e.setAccepted(false);
    QCoreApplication::sendEvent(view, &e);
    return e.isAccepted();
}

struct DrowselRun {
    int status;
    QByteArray out, err;
};
// With withDisplay false, DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are removed, so the child
// starts with none of these platform settings.
DrowselRun runDrowsel(const QStringList &args, bool withDisplay)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!withDisplay) {
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
    }
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(DROWSEL_BIN_DIR) + "/drowsel", args);
    p.waitForFinished(60000);
    // A crash or kill gives -1, so it can match neither the 0 nor the 1 the tests expect.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

} // namespace

TEST(EngineView, DrawsTheEngineOffScreen)
{
    auto view = makeEngine("BMW M3");
    QImage frame = startAndDraw(view.get(), "BMW M3", 2);
    view->stopAnimation();
    ASSERT_EQ(frame.size(), QSize(320, 240));
    // 320 × 240 / 50 is 1536 pixels, 2% of the frame.
    EXPECT_GT(colouredPixels(frame), 320 * 240 / 50) << "an engine, not a black frame";
}

TEST(EngineView, WithoutAnXServerTheFrameIsTheOneAWindowShows)
{
    QTemporaryDir dir;
    QString png = dir.filePath("e.png");
    DrowselRun run = runDrowsel({"Engine", "--frames", "4", "--size", "320x240", "--output", png, "-engine",
                                 "Dodge Viper", "-no-move", "-no-spin"},
                                false);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QImage headless(png);
    ASSERT_EQ(headless.size(), QSize(320, 240));

    auto view = makeEngine("Dodge Viper", QSize(320, 240), true);
    QImage shown = startAndDraw(view.get(), "Dodge Viper", 4).convertToFormat(QImage::Format_RGB32);
    view->stopAnimation();
    ASSERT_EQ(shown.size(), headless.size());
    // Tolerance 8 per channel; at most 320 × 240 / 1000 = 76 pixels may differ by more.
    Difference d = compare(shown, headless.convertToFormat(QImage::Format_RGB32), 8);
    EXPECT_LE(d.pixelsOver, 320 * 240 / 1000) << "largest channel difference " << d.largest;
}

TEST(EngineView, ModelNamesIgnoreCaseDashesAndUnderscores)
{
    auto reference = makeEngine("BMW M3");
    QImage expected = startAndDraw(reference.get(), "BMW M3", 3);
    reference->stopAnimation();
    // A fresh view per spelling, each compared with the canonical name's picture after the same 3
    // frames.
    for (const char *name : {"bmw_m3", "BMW-M3", "bmw m3"}) {
        auto view = makeEngine(name);
        EXPECT_EQ(startAndDraw(view.get(), name, 3), expected) << name;
        view->stopAnimation();
    }
}

TEST(EngineView, AnUnknownModelListsTheModelsAndExitsWithStatus1)
{
    QTemporaryDir dir;
    DrowselRun run = runDrowsel({"Engine", "--frames", "1", "--output", dir.filePath("x.png"), "-engine", "foo"}, false);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.toStdString(), "Engine: unknown engine type \"foo\"\n"
                                     "Engine: available models are:\n"
                                     "\t Honda Insight (3 cylinders)\n"
                                     "\t BMW M3        (4 cylinders)\n"
                                     "\t VW Beetle     (4 cylinders, flat)\n"
                                     "\t Audi Quattro  (5 cylinders)\n"
                                     "\t BMW M5        (6 cylinders)\n"
                                     "\t Subaru XT     (6 cylinders, V)\n"
                                     "\t Porsche 911   (6 cylinders, flat)\n"
                                     "\t Corvette Z06  (8 cylinders, V)\n"
                                     "\t Dodge Viper   (10 cylinders, V)\n"
                                     "\t Jaguar XKE    (12 cylinders, V)\n");
}

TEST(EngineView, AnUnknownModelEndsOnlyItsViewWhichShowsTheListing)
{
    auto good = makeEngine("BMW M3");
    startAndDraw(good.get(), "BMW M3", 1);
    auto bad = makeEngine("foo");
    // Only the bad view's start is captured, so the log holds just its complaint.
    testing::internal::CaptureStderr();
    startAndDraw(bad.get(), "foo", 1);
    std::string log = testing::internal::GetCapturedStderr();
    // rfind from position 0 can only match at the start, so this tests that the log begins with
    // these lines.
    EXPECT_EQ(log.rfind("Engine: unknown engine type \"foo\"\nEngine: available models are:\n\t Honda Insight", 0), 0u)
        << log;
    EXPECT_FALSE(bad->isAnimating());
    EXPECT_TRUE(bad->failure().startsWith("unknown engine type \"foo\"\n")) << bad->failure().toStdString();
    EXPECT_TRUE(bad->failure().endsWith("Jaguar XKE    (12 cylinders, V)")) << bad->failure().toStdString();
    EXPECT_GT(colouredPixels(bad->renderedFrame()), 100) << "the listing shows in the view";
    // Two successive frames of the good view must differ, showing the bad view's failure did not
    // stop it.
    QImage before = drawMore(good.get(), 1);
    EXPECT_NE(drawMore(good.get(), 1), before) << "the other engine turns on";
    EXPECT_TRUE(good->isAnimating());
    good->stopAnimation();
}

TEST(EngineView, TwoViewsTurnTheirOwnEngines)
{
    // Each engine alone: its pictures after 3, 5 and 9 frames.
    auto honda = makeEngine("Honda Insight");
    QImage honda3 = startAndDraw(honda.get(), "Honda Insight", 3);
    QImage honda5 = drawMore(honda.get(), 2);
    honda->stopAnimation();
    auto jaguar = makeEngine("Jaguar XKE");
    QImage jaguar3 = startAndDraw(jaguar.get(), "Jaguar XKE", 3);
    QImage jaguar5 = drawMore(jaguar.get(), 2);
    QImage jaguar9 = drawMore(jaguar.get(), 4);
    jaguar->stopAnimation();
    ASSERT_NE(honda3, jaguar3);
    ASSERT_NE(jaguar3, jaguar5) << "the crank turns";

    // Both at once, frames interleaved: each shows what it showed alone.
    auto a = makeEngine("Honda Insight");
    auto b = makeEngine("Jaguar XKE");
    startAndDraw(a.get(), "Honda Insight", 1);
    startAndDraw(b.get(), "Jaguar XKE", 1);
    drawMore(a.get(), 1);
    drawMore(b.get(), 1);
    EXPECT_EQ(drawMore(a.get(), 1), honda3);
    EXPECT_EQ(drawMore(b.get(), 1), jaguar3);
    EXPECT_EQ(drawMore(a.get(), 2), honda5);
    // Stopping one leaves the other drawing on, and a new run of the stopped one begins afresh beside it.
    a->stopAnimation();
    EXPECT_EQ(drawMore(b.get(), 2), jaguar5);
    // The restarted view must show frame 3 of a fresh run, not carry on from frame 5.
    EXPECT_EQ(startAndDraw(a.get(), "Honda Insight", 3), honda3);
    EXPECT_EQ(drawMore(b.get(), 4), jaguar9);
    a->stopAnimation();
    b->stopAnimation();
}

TEST(EngineView, TheFirstFrameOfEveryStartIsAFreshViewsFirstFrame)
{
    std::vector<bool> paths = {false};
    // The on-screen path is tried only on X; other platforms test off screen only.
    if (QGuiApplication::platformName() == "xcb")
        paths.push_back(true);
    for (bool onScreen : paths)
        for (const char *model : {"BMW M3", "Corvette Z06"}) {
            SCOPED_TRACE(std::string(model) + (onScreen ? " on screen" : " off screen"));
            auto fresh = makeEngine(model, QSize(320, 240), onScreen);
            QImage expected = startAndDraw(fresh.get(), model, 1);
            fresh->stopAnimation();
            auto view = makeEngine(model, QSize(320, 240), onScreen);
            startAndDraw(view.get(), model, 5);
            view->stopAnimation();
            // The view has already run 5 frames. Each later start's first frame must match a fresh
            // view's first frame exactly, with tolerance 0.
            for (int start = 2; start <= 3; ++start) {
                QImage first = startAndDraw(view.get(), model, 1);
                view->stopAnimation();
                EXPECT_EQ(compare(first, expected, 0).pixelsOver, 0) << "start " << start;
            }
        }
}

TEST(EngineView, StopsWithTheMeterOnLeaveNoGLObject)
{
    // With the meter on, each of the six stop cycles must leave the GL object counters at zero.
    engineDefaults().setArgument("doFPS", true);
    auto view = makeEngine("Corvette Z06");
    for (int stop = 1; stop <= 6; ++stop) {
        startAndDraw(view.get(), "Corvette Z06", 2);
        view->stopAnimation();
        EXPECT_EQ(view->runCounters().glObjectsLeftByRun, 0) << "stop " << stop;
        EXPECT_EQ(view->runCounters().liveGLObjects, 0) << "stop " << stop;
    }
    engineDefaults().setArgument("doFPS", false);
}

TEST(EngineView, EveryStartIsAFreshEngineAndStopsGiveBackWhatStartsTook)
{
    auto view = makeEngine("Corvette Z06");
    QImage first = startAndDraw(view.get(), "Corvette Z06", 2);
    view->stopAnimation();
    // Warm up allocator pools and driver caches before measuring.
    for (int i = 0; i < 20; ++i) {
        startAndDraw(view.get(), "Corvette Z06", 1);
        view->stopAnimation();
    }
    long before = residentKilobytes();
    for (int i = 0; i < 100; ++i) {
        // Every one of the 100 starts must reproduce the first run's frame 2 exactly.
        ASSERT_EQ(startAndDraw(view.get(), "Corvette Z06", 2), first) << "start " << i;
        view->stopAnimation();
    }
    long after = residentKilobytes();
    // 2048 kB over 100 cycles allows about 20 kB per start and stop.
    EXPECT_LT(after - before, 2048) << "resident " << before << " kB before, " << after << " kB after";
}

TEST(EngineView, DrawsInsideAnotherProgramsWindow)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X server";
    QWidget host;
    // A black host, so only the engine counts as coloured.
    QPalette black = host.palette();
    black.setColor(QPalette::Window, Qt::black);
    host.setPalette(black);
    host.setAutoFillBackground(true);
    host.resize(320, 240);
    host.show();
    QCoreApplication::processEvents();
    QProcess p;
    // The host's window id goes on the command line in hex, as "0x" followed by the id in base 16.
    p.start(QStringLiteral(DROWSEL_BIN_DIR) + "/drowsel", {"--window-id", QString("0x%1").arg(quint64(host.winId()), 0, 16),
                                                           "Engine", "-engine", "Porsche 911", "-no-move"});
    ASSERT_TRUE(p.waitForStarted());
    // A loaded machine can take seconds to start the process and its GL; look until the engine shows.
    QElapsedTimer clock;
    clock.start();
    QImage seen;
    // The loop ends at 20 s, when the process exits, or once 2% of the grab is coloured. An early
    // exit then fails the state check below, which prints the process's standard error.
    while (clock.elapsed() < 20000 && p.state() == QProcess::Running) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        seen = QGuiApplication::primaryScreen()->grabWindow(host.winId()).toImage();
        if (colouredPixels(seen) > 320 * 240 / 50)
            break;
    }
    EXPECT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().toStdString();
    // The process is asked to end; an exit code of 0 shows it ended cleanly on that request.
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_GT(colouredPixels(seen), 320 * 240 / 50) << "the engine shows in the host's window";
}

namespace {

// The native OpenGL window a view's frames are drawn into: a child of the view's own window, or null.
QWindow *glSurfaceOf(ScreenSaverView *view)
{
    // Only direct children of the view's own window with an OpenGL surface count; the first one
    // found is returned.
    for (QWindow *w : QGuiApplication::allWindows())
        if (w->parent() && w->parent() == view->windowHandle() && w->surfaceType() == QSurface::OpenGLSurface)
            return w;
    return nullptr;
}

} // namespace

// On screen the frames go to a native OpenGL window of their own that covers the view; the view's window stays
// a plain one (nothing composes GL frames into it) and is not made again when the context comes.
TEST(EngineView, DrawsIntoANativeOpenGLWindowCoveringTheView)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X server";
    auto view = makeEngine("BMW M3", QSize(320, 240), true);
    QCoreApplication::processEvents();
    // The id is taken before the first frame, so a window made again when the context is created
    // would show as a different id.
    const WId shown = view->winId();
    QImage frame = startAndDraw(view.get(), "BMW M3", 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->winId(), shown) << "the window was made again for the context";
    EXPECT_EQ(view->windowHandle()->surfaceType(), QSurface::RasterSurface);
    EXPECT_TRUE(view->findChildren<QOpenGLWidget *>().isEmpty());
    QWindow *surface = glSurfaceOf(view.get());
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->geometry(), QRect(0, 0, 320, 240));
    EXPECT_GT(colouredPixels(frame), 320 * 240 / 50);
    // The geometry is checked after a frame is drawn at the new size, not straight after the
    // resize.
    view->resize(400, 300);
    drawMore(view.get(), 1);
    EXPECT_EQ(surface->geometry(), QRect(0, 0, 400, 300)) << "the window follows the view's size";
    view->setCursor(Qt::BlankCursor);
    EXPECT_EQ(surface->cursor().shape(), Qt::BlankCursor) << "the window's pointer is the view's";
    view->stopAnimation();

    auto offScreen = makeEngine("BMW M3");
    startAndDraw(offScreen.get(), "BMW M3", 1);
    offScreen->stopAnimation();
    EXPECT_FALSE(glSurfaceOf(offScreen.get()));
}

// The tick presents the frame with the hack's swap: the view itself is not repainted for it.
TEST(EngineView, FramesOnScreenRepaintNothingButTheirOwnWindow)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X server";
    auto view = makeEngine("BMW M3", QSize(320, 240), true);
    startAndDraw(view.get(), "BMW M3", 1);
    QCoreApplication::processEvents();
    // Counts paint and update-request events reaching the view itself. Returning false lets every
    // event go on as usual, so the count does not change the drawing.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            paints += e->type() == QEvent::Paint || e->type() == QEvent::UpdateRequest;
            return false;
        }
    } counter;
    view->installEventFilter(&counter);
    for (int i = 0; i < 5; ++i) {
        view->animateOneFrame();
        QCoreApplication::processEvents();
    }
    view->removeEventFilter(&counter);
    view->stopAnimation();
    EXPECT_EQ(counter.paints, 0);
}

// Pointer input lands on the native window; the hack hears of it as it would on the view.
TEST(EngineView, ADragOnTheNativeWindowTurnsTheEngine)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X server";
    auto view = makeEngine("BMW M3", QSize(320, 240), true);
    engineDefaults().setArgument("spin", true);
    startAndDraw(view.get(), "BMW M3", 1);
    // Events below go to the native surface, not the view; the test expects the engine to answer
    // them as it would on the view.
    QWindow *surface = glSurfaceOf(view.get());
    ASSERT_TRUE(surface);
    auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, surface->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(surface, &e);
        return e.isAccepted();
    };
    ASSERT_TRUE(send(QEvent::MouseButtonPress, QPointF(100, 100), Qt::LeftButton));
    QImage held = drawMore(view.get(), 1);
    // 60 frames is one turn of the crank, so with the tumble halted the picture comes back to the
    // same one.
    EXPECT_EQ(drawMore(view.get(), 60), held) << "the tumble waits while the button is down";
    EXPECT_TRUE(send(QEvent::MouseMove, QPointF(200, 150), Qt::LeftButton));
    EXPECT_NE(drawMore(view.get(), 60), held) << "the drag turned the engine";
    send(QEvent::MouseButtonRelease, QPointF(200, 150), Qt::NoButton);
    view->stopAnimation();
    engineDefaults().setArgument("spin", false);
}

TEST(EngineView, ADragTurnsTheEngineAndHoldingTheButtonStopsItsTumble)
{
    auto view = makeEngine("BMW M3");
    engineDefaults().setArgument("spin", true);
    startAndDraw(view.get(), "BMW M3", 1);
    // With no button down, a move is not taken as a drag and is not accepted.
    EXPECT_FALSE(sendMouse(view.get(), QEvent::MouseMove, QPointF(100, 100), Qt::NoButton)) << "no drag yet";
    ASSERT_TRUE(sendMouse(view.get(), QEvent::MouseButtonPress, QPointF(100, 100), Qt::LeftButton));
    // The crank comes round every 60 frames; with the button held nothing else moves.
    QImage held = drawMore(view.get(), 1);
    EXPECT_EQ(drawMore(view.get(), 60), held) << "the tumble waits while the button is down";
    EXPECT_TRUE(sendMouse(view.get(), QEvent::MouseMove, QPointF(200, 150), Qt::LeftButton));
    EXPECT_NE(drawMore(view.get(), 60), held) << "the drag turned the engine";
    EXPECT_TRUE(sendMouse(view.get(), QEvent::MouseButtonRelease, QPointF(200, 150), Qt::NoButton));
    view->stopAnimation();
    engineDefaults().setArgument("spin", false);
}

TEST(EngineView, FollowsAResize)
{
    // The view starts at 160 × 120 and is resized to 400 × 300 before one more frame. The right
    // half checked below lies wholly outside the old viewport, so more than 400 coloured pixels
    // there show the new size was used.
    auto view = makeEngine("Audi Quattro", QSize(160, 120));
    startAndDraw(view.get(), "Audi Quattro", 1);
    view->resize(400, 300);
    QImage frame = drawMore(view.get(), 1);
    view->stopAnimation();
    ASSERT_EQ(frame.size(), QSize(400, 300));
    // The old viewport covered only the 160 x 120 corner at the bottom left.
    EXPECT_GT(colouredPixels(frame.copy(200, 0, 200, 300)), 400) << "drawn across the new size";
}

TEST(EngineView, TitlesNameTheModelAtTheTopLeft)
{
    auto plain = makeEngine("BMW M5");
    QImage without = startAndDraw(plain.get(), "BMW M5", 1);
    plain->stopAnimation();
    engineDefaults().setArgument("titles", true);
    auto titled = makeEngine("BMW M5");
    QImage with = startAndDraw(titled.get(), "BMW M5", 1);
    titled->stopAnimation();
    engineDefaults().setArgument("titles", false);
    // Two lines of white text ("BMW M5", "6 Cylinder") from (10, 10) down; the engine itself stays clear of
    // that corner.
    QRect corner(0, 0, 120, 60);
    // Without titles the 120 × 60 corner must be wholly black; with them, more than 50 of its
    // pixels must be pure white.
    EXPECT_EQ(colouredPixels(without.copy(corner)), 0);
    int white = 0;
    QImage c = with.copy(corner);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            white += (c.pixel(x, y) & 0xffffff) == 0xffffff;
    EXPECT_GT(white, 50);
    // Rows 80 to 239 must be identical, so titles change nothing but the top.
    EXPECT_EQ(with.copy(0, 80, 320, 160), without.copy(0, 80, 320, 160)) << "the engine is the same below";
}

TEST(EngineView, WideAndTallWindowsShowTheEngineAtTheSameSizeAndShape)
{
    auto square = makeEngine("BMW M3", QSize(270, 270));
    const QRect expected = inked(startAndDraw(square.get(), "BMW M3", 1));
    square->stopAnimation();
    ASSERT_FALSE(expected.isEmpty());
    // The longer side only sees more around the same picture, centred.
    struct Case {
        QSize size;
        QPoint centreOffset;
    } cases[] = {{QSize(480, 270), QPoint(105, 0)}, {QSize(270, 480), QPoint(0, 105)}};
    // A 480 × 270 window is 210 pixels wider than the 270 square, so the centred picture moves 105
    // to the right; 270 × 480 moves it 105 down. After shifting back, each edge of the inked box
    // must be within 1 pixel of the square's.
    for (const Case &c : cases) {
        auto view = makeEngine("BMW M3", c.size);
        const QRect seen = inked(startAndDraw(view.get(), "BMW M3", 1)).translated(-c.centreOffset);
        view->stopAnimation();
        for (int d : {seen.left() - expected.left(), seen.right() - expected.right(), seen.top() - expected.top(),
                      seen.bottom() - expected.bottom()})
            EXPECT_LE(abs(d), 1) << c.size.width() << "x" << c.size.height() << ": engine in " << seen.x() << ","
                                 << seen.y() << " " << seen.width() << "x" << seen.height() << ", square shows "
                                 << expected.x() << "," << expected.y() << " " << expected.width() << "x"
                                 << expected.height();
    }
}
