/*
 * Drives the host view's frame loop against the Testhack bundle, whose trace struct records what
 * the hack's callbacks saw and lets a test steer the hack: the delay its next draw asks for, a
 * timeout it leaves armed, or a callback that fails. The fixture zeroes the trace before every
 * test, makes a view that takes events as if shown, and stops a running animation on teardown.
 * Tests either tick the view by hand with animateOneFrame or run the Qt event loop so the view's
 * own timer draws. Timed tests bound their waits so a loaded machine does not fail them.
 */
#include "platform/ScreenSaverView.h"
#include "tests/TestSupport.h"
#include "tests/bundles/TesthackTrace.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <unistd.h>
#include <vector>

using TestSupport::testSaverPath;

namespace {

struct FrameLoop : testing::Test {
    // The trace is a symbol of the loaded bundle, shared by every Testhack view in this process;
    // its fields are read as results and written as instructions to the hack.
    TesthackTrace *trace = static_cast<TesthackTrace *>(TestSupport::bundleSymbol(testSaverPath("Testhack"), "testhack_trace"));
    std::unique_ptr<ScreenSaverView> view;

    void SetUp() override
    {
        ASSERT_TRUE(trace);
        // The trace outlives each test along with the bundle, so counts from the previous test
        // must be cleared here.
        memset(trace, 0, sizeof *trace);
        // Each draw asks for trace->delay microseconds before the next one; 30000 is the default
        // unless a test sets another before starting.
        trace->delay = 30000;
    }
    void TearDown() override
    {
        // Destroying a view that is still animating ends the process with "still animating", so
        // teardown stops it first.
        if (view && view->isAnimating())
            view->stopAnimation();
    }
    // A view that takes part in layout and events as if on screen, without a window showing.
    void make(bool preview = true)
    {
        view = TestSupport::makeView(testSaverPath("Testhack"), QRect(0, 0, 320, 240), preview);
        ASSERT_TRUE(view);
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
    }
    void start(bool preview = true)
    {
        // The first tick runs init and then the first draw; expecting exactly one init also
        // catches a trace that was not reset.
        make(preview);
        view->startAnimation();
        view->animateOneFrame();
        ASSERT_EQ(trace->inits, 1);
    }
    static void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    // Runs the event loop, as the program does, for `ms` milliseconds.
    static void runLoopFor(int ms)
    {
        QElapsedTimer t;
        t.start();
        // Each pass waits at most 5 ms for events, so the loop sleeps instead of spinning and
        // still delivers the view's timer events.
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
};

} // namespace

TEST_F(FrameLoop, TicksWaitForTheDelayTheLastDrawAskedFor)
{
    start(); // the first draw asks for 30000 us
    EXPECT_EQ(trace->draws, 1);
    // The 35 ms sleep outlasts the 30000 us the first draw asked for, so the next tick draws.
    sleepMs(35);
    trace->delay = 5000000; // the next draw asks for five seconds: ticks in between must not draw
    view->animateOneFrame();
    EXPECT_EQ(trace->draws, 2);
    // These five ticks fall well inside the five seconds the second draw asked for, so the draw
    // count stays at 2.
    for (int i = 0; i < 5; ++i)
        view->animateOneFrame();
    EXPECT_EQ(trace->draws, 2);
}

TEST_F(FrameLoop, ADrawThatAsksForNoDelayDrawsOnEveryTick)
{
    trace->delay = 0;
    start();
    // With no delay each tick draws: one from start plus these four gives five.
    for (int i = 0; i < 4; ++i)
        view->animateOneFrame();
    EXPECT_EQ(trace->draws, 5);
}

TEST_F(FrameLoop, SeveralResizesBetweenFramesGiveOneReshapeWithTheLastSize)
{
    trace->delay = 0;
    make();
    view->resize(300, 200); // before the first tick: init sees the size, no reshape
    view->startAnimation();
    view->animateOneFrame();
    EXPECT_EQ(trace->reshapes, 0);

    // Three resizes between ticks fold into one reshape on the next tick, carrying the last size,
    // 641 x 481, which the display's width also reports.
    view->resize(400, 300);
    view->resize(500, 350);
    view->resize(641, 481);
    view->animateOneFrame();
    EXPECT_EQ(trace->reshapes, 1);
    EXPECT_EQ(trace->reshape_width, 641u);
    EXPECT_EQ(trace->reshape_height, 481u);
    EXPECT_EQ(XDisplayWidth(trace->display, 0), 641);
    // A tick with no new resize reshapes nothing more.
    view->animateOneFrame();
    EXPECT_EQ(trace->reshapes, 1);
}

TEST_F(FrameLoop, StopFreesAndStartInitialisesAgainOnTheSameDisplay)
{
    start();
    Display *first = trace->display;
    int setups = trace->setups;
    // Stopping calls the hack's free once; starting again initialises on the next tick with the
    // same Display pointer.
    view->stopAnimation();
    EXPECT_EQ(trace->frees, 1);
    view->startAnimation();
    view->animateOneFrame();
    EXPECT_EQ(trace->inits, 2);
    EXPECT_EQ(trace->display, first);
    EXPECT_EQ(trace->setups, setups); // once per process, at the first view's construction
}

TEST_F(FrameLoop, LifecycleMisuseFailsWithItsMessage)
{
    start();
    // EXPECT_DEATH runs the statement in a child process, so only the child dies and the parent's
    // view keeps its state; the pattern is matched against the child's stderr.
    EXPECT_DEATH(view->startAnimation(), "already animating");
    view->stopAnimation();
    EXPECT_DEATH(view->stopAnimation(), "not animating");
    // Restarted so the reset in the death test meets a view still animating; TearDown stops this
    // parent's view afterwards.
    view->startAnimation();
    EXPECT_DEATH(view.reset(), "still animating");
}

TEST_F(FrameLoop, PreviewEventsReachTheHackAsXEvents)
{
    start();
    // Sends the press straight to the view and returns the button event the hack last received.
    auto press = [&](QPointF at, Qt::MouseButton b, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QMouseEvent e(QEvent::MouseButtonPress, at, view->mapToGlobal(at), b, b, m);
        QCoreApplication::sendEvent(view.get(), &e);
        return trace->last_event.xbutton;
    };
    auto xb = press(QPointF(0, 0), Qt::LeftButton);
    EXPECT_EQ(xb.type, ButtonPress);
    EXPECT_EQ(xb.x, 0);
    EXPECT_EQ(xb.y, 0);
    EXPECT_EQ(xb.button, 1u);
    // A y of 239.9 arrives as 239, so coordinates are truncated, not rounded; Shift gives
    // ShiftMask.
    xb = press(QPointF(0.5, 239.9), Qt::MiddleButton, Qt::ShiftModifier);
    EXPECT_EQ(xb.y, 239);
    EXPECT_EQ(xb.state, ShiftMask);

    // X's numbers; the state holds the buttons down before the event, so a press leaves out its own.
    struct ButtonCase { QEvent::Type type; Qt::MouseButton button; Qt::MouseButtons held; int xtype; unsigned number, state; }
    // Pressing right while left is held gives state Button1Mask only, since the pressed button is
    // left out; releasing right with nothing held gives Button3Mask, since it was down before.
    // Back, Forward and ExtraButton3 become buttons 8, 9 and 10.
    buttons[] = {
        {QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, ButtonPress, 1, 0},
        {QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, ButtonPress, 2, 0},
        {QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton | Qt::LeftButton, ButtonPress, 3, Button1Mask},
        {QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, ButtonRelease, 3, Button3Mask},
        {QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::LeftButton, ButtonRelease, 2, Button1Mask | Button2Mask},
        {QEvent::MouseButtonPress, Qt::BackButton, Qt::BackButton, ButtonPress, 8, 0},
        {QEvent::MouseButtonRelease, Qt::ForwardButton, Qt::NoButton, ButtonRelease, 9, 0},
        {QEvent::MouseButtonPress, Qt::ExtraButton3, Qt::ExtraButton3, ButtonPress, 10, 0},
        {QEvent::MouseMove, Qt::NoButton, Qt::RightButton, MotionNotify, 0, Button3Mask},
        {QEvent::MouseMove, Qt::NoButton, Qt::MiddleButton | Qt::LeftButton, MotionNotify, 0, Button1Mask | Button2Mask},
    };
    for (const ButtonCase &b : buttons) {
        int before = trace->events;
        QMouseEvent e(b.type, QPointF(3, 4), view->mapToGlobal(QPointF(3, 4)), b.button, b.held, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &e);
        SCOPED_TRACE(b.number);
        // Every mouse event, press, release or motion, reaches the hack exactly once.
        EXPECT_EQ(trace->events, before + 1);
        EXPECT_EQ(trace->last_event.type, b.xtype);
        // Motion events carry no button number, only the state of the held buttons.
        if (b.xtype == MotionNotify) {
            EXPECT_EQ(trace->last_event.xmotion.state, b.state);
            continue;
        }
        EXPECT_EQ(trace->last_event.xbutton.button, b.number);
        EXPECT_EQ(trace->last_event.xbutton.state, b.state);
    }

    // The keycode is the Latin-1 code of the event's text: "a" is 97, "é" is 233; empty text and
    // characters past Latin-1, such as the euro sign, give 0. State 17 is ShiftMask (1) plus
    // Mod2Mask (16); 12 is ControlMask (4) plus Mod1Mask (8).
    struct KeyCase { QString text; Qt::KeyboardModifiers mods; unsigned keycode, state; } keys[] = {
        {"a", Qt::NoModifier, 97, 0},
        {"", Qt::NoModifier, 0, 0},
        {QString(QChar(233)), Qt::NoModifier, 233, 0},
        {QString(QChar(0x20ac)), Qt::NoModifier, 0, 0},
        {"A", Qt::ShiftModifier | Qt::MetaModifier, 65, 17},
        {"c", Qt::ControlModifier | Qt::AltModifier, 99, 12},
    };
    for (const KeyCase &k : keys) {
        // Press and release of the same key must carry the same keycode and state.
        for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent e(t, Qt::Key_unknown, k.mods, k.text);
            QCoreApplication::sendEvent(view.get(), &e);
            EXPECT_EQ(trace->last_event.xkey.type, t == QEvent::KeyPress ? KeyPress : KeyRelease);
            EXPECT_EQ(trace->last_event.xkey.keycode, k.keycode) << k.text.toStdString();
            EXPECT_EQ(trace->last_event.xkey.state, k.state) << k.text.toStdString();
        }
    }

    // A step of 120 up, down, right and left gives buttons 4, 5, 6 and 7.
    struct WheelCase { QPoint delta; unsigned button; } wheels[] = {
        {{0, 120}, 4}, {{0, -120}, 5}, {{120, 0}, 6}, {{-120, 0}, 7}};
    for (const WheelCase &w : wheels) {
        int before = trace->events;
        QWheelEvent e(QPointF(10, 20), view->mapToGlobal(QPointF(10, 20)), QPoint(), w.delta, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view.get(), &e);
        EXPECT_EQ(trace->events, before + 1); // a press and no release
        EXPECT_EQ(trace->last_event.xbutton.type, ButtonPress);
        EXPECT_EQ(trace->last_event.xbutton.button, w.button);
        EXPECT_EQ(trace->last_event.xbutton.x, 10);
    }

    QMouseEvent move(QEvent::MouseMove, QPointF(7, 9), view->mapToGlobal(QPointF(7, 9)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.get(), &move);
    EXPECT_EQ(trace->last_event.xmotion.type, MotionNotify);
    EXPECT_EQ(trace->last_event.xmotion.x, 7);
}

TEST_F(FrameLoop, AFullScreenSaverPassesNoEventToTheHack)
{
    // start(false) makes a full-screen view rather than a preview; its input is kept from the
    // hack.
    start(false);
    QKeyEvent e(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(view.get(), &e);
    EXPECT_EQ(trace->events, 0);
}

TEST_F(FrameLoop, TheViewsTimerDrawsEachFrameWhenItsDelayIsOver)
{
    trace->delay = 100000; // 100 ms
    make();
    view->startAnimation(); // the first frame comes on the next pass of the loop
    runLoopFor(350);
    // Frames at about 0, 100, 200 and 300 ms: a delay cut short shows as more. A loaded machine may draw
    // fewer in that time, so the timer is then given until four frames to show it keeps drawing.
    EXPECT_LE(trace->draws, 5);
    QElapsedTimer t;
    t.start();
    // Waits until four frames are drawn, giving up after ten seconds.
    while (trace->draws < 4 && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    EXPECT_GE(trace->draws, 4);
}

TEST_F(FrameLoop, EachDrawnFrameArmsTheTimerOnce)
{
    trace->delay = 20000;
    make();
    view->startAnimation();
    runLoopFor(200);
    // A loaded machine may draw fewer in that time: the loop runs on until three frames are drawn.
    QElapsedTimer t;
    t.start();
    // framesDrawn counts the frames the view's timer drew; the wait gives up after ten seconds.
    while (view->runCounters().framesDrawn < 3 && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    view->stopAnimation();
    const ScreenSaverView::RunCounters &c = view->runCounters();
    // One arming at the start, then one per frame: a timer that fires early wakes the loop for nothing.
    EXPECT_EQ(c.timerArmings, c.framesDrawn + 1);
    EXPECT_GE(c.framesDrawn, 3);
}

TEST_F(FrameLoop, AFatalErrorOfTheHackEndsItsViewsRunOnly)
{
    // Drawing every tick makes the first animateOneFrame reach init and draw without waiting for a
    // delay.
    auto startAndDraw = [](ScreenSaverView *v) {
        v->setDrawsEveryTick(true);
        v->startAnimation();
        v->animateOneFrame();
    };
    struct Case {
        const char *callback;
        std::function<void(ScreenSaverView *)> provoke;
    };
    // Each case names the callback that trace->fatal_in makes fail and the steps that drive the
    // view into it.
    const Case cases[] = {
        {"init", startAndDraw},
        {"draw", startAndDraw},
        {"reshape",
         [&](ScreenSaverView *v) {
             startAndDraw(v);
             v->resize(200, 100);
             v->animateOneFrame();
         }},
        {"event",
         [&](ScreenSaverView *v) {
             startAndDraw(v);
             QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), v->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(v, &e);
         }},
        {"timeout",
         [&](ScreenSaverView *v) {
             // The hack arms a 1 ms timeout during the first draw; clearing the setting right
             // after keeps later runs from arming one, and the loop runs up to 100 passes of 5 ms
             // until the failure stops the view.
             trace->leave_timeout_ms = 1;
             startAndDraw(v);
             trace->leave_timeout_ms = 0;
             for (int i = 0; i < 100 && v->isAnimating(); ++i)
                 runLoopFor(5);
         }},
        {"free",
         [&](ScreenSaverView *v) {
             startAndDraw(v);
             v->stopAnimation();
         }},
    };
    make();
    // A second view of the same hack runs throughout, to show that one view's failure leaves it
    // drawing.
    auto other = TestSupport::makeView(testSaverPath("Testhack"), QRect(0, 0, 64, 48), true);
    other->setAttribute(Qt::WA_DontShowOnScreen);
    other->show();
    startAndDraw(other.get());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.callback);
        QStringList reasons;
        // The handler is replaced on each case so the list holds only this case's reasons.
        view->setFailureHandler([&](const QString &reason) { reasons << reason; });
        trace->fatal_in = c.callback;
        // The hack's fatal message goes to stderr, prefixed with the hack's name and a colon.
        testing::internal::CaptureStderr();
        c.provoke(view.get());
        std::string log = testing::internal::GetCapturedStderr();
        const QString reason = QString("%1 failed on purpose").arg(c.callback);
        EXPECT_EQ(log, "Testhack: " + reason.toStdString() + "\n");
        EXPECT_EQ(reasons, QStringList{reason});
        EXPECT_EQ(view->failure(), reason);
        EXPECT_FALSE(view->isAnimating());
        // The view shows the reason: light text on black.
        QImage shown = view->renderedFrame();
        int lit = 0;
        // Counts pixels brighter than mid-grey over the whole frame; more than 30 means the
        // reason's text was drawn.
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                lit += qGray(shown.pixel(x, y)) > 128;
        EXPECT_GT(lit, 30);
        // The other view of the same hack draws on.
        long drawn = other->runCounters().framesDrawn;
        other->animateOneFrame();
        EXPECT_TRUE(other->isAnimating());
        EXPECT_EQ(other->runCounters().framesDrawn, drawn + 1);
    }
    other->stopAnimation();
}

TEST_F(FrameLoop, AResizeMakesTheNextFrameDueAtOnce)
{
    // The first draw asks for five seconds, so only the resize can bring the second draw within
    // the next 30 ms.
    trace->delay = 5000000;
    make();
    view->startAnimation();
    runLoopFor(30);
    ASSERT_EQ(trace->draws, 1);
    view->resize(300, 200);
    runLoopFor(30);
    EXPECT_EQ(trace->reshapes, 1);
    EXPECT_EQ(trace->draws, 2);
}

TEST_F(FrameLoop, TimeoutsTheHackLeftArmedEndWithItsRun)
{
    // During its run the hack leaves a 20 ms timeout armed; stopping must cancel it, so 60 ms of
    // loop fires nothing.
    trace->leave_timeout_ms = 20;
    start();
    view->stopAnimation();
    runLoopFor(60);
    EXPECT_EQ(trace->timeouts_fired, 0);
    // While the hack runs, its timeout fires as usual.
    view->startAnimation();
    view->animateOneFrame();
    runLoopFor(60);
    EXPECT_EQ(trace->timeouts_fired, 1);
    view->stopAnimation();
    view.reset();
    // Cleared after the view is gone so runs in later tests arm no timeout.
    trace->leave_timeout_ms = 0;
}

TEST_F(FrameLoop, CallbacksRunUnderTheirHacksNamesWhichArePutBackAfter)
{
    trace->leave_timeout_ms = 5;
    make();
    // progname_variable points at the hack's program-name variable; this marker checks that the
    // host restores the value it found after each callback.
    const char *outside = "outside any callback";
    *trace->progname_variable = outside;
    // The classpath seen inside draw must be this hack's, so the host sets it for each callback
    // instead of relying on what the environment holds.
    setenv("DROWSEL_CLASSPATH", "org.drowsel.Another", 1); // as another saver's view, made last, left it
    view->startAnimation();
    view->animateOneFrame();
    EXPECT_STREQ(trace->progname_in_draw, "Testhack");
    EXPECT_STREQ(trace->classpath_in_draw, "org.drowsel.Testhack");
    runLoopFor(40);
    ASSERT_EQ(trace->timeouts_fired, 1);
    EXPECT_STREQ(trace->progname_in_timeout, "Testhack");
    // Compared as pointers: the very value set before the run must be back, not an equal string.
    EXPECT_EQ(*trace->progname_variable, outside);
    view->stopAnimation();
    trace->leave_timeout_ms = 0;
}

// Each view draws from a stream of its own: another view's restart (which re-seeds) and draws leave its
// sequence going on. A sequence is its own from its last 55 numbers on: x[t] = x[t-55] + x[t-31].
TEST_F(FrameLoop, AnotherViewsRestartLeavesAViewsRandomSequenceAlone)
{
    start();
    auto other = TestSupport::makeView(testSaverPath("Testhack"));
    other->setAttribute(Qt::WA_DontShowOnScreen);
    other->show();
    other->setDrawsEveryTick(true);
    // trace->randoms holds the 64 numbers the last draw took from the view's stream; three draws
    // give 192.
    std::vector<uint32_t> mine(std::begin(trace->randoms), std::end(trace->randoms));
    for (int run = 0; run < 2; ++run) {
        other->startAnimation();
        other->animateOneFrame();
        other->stopAnimation();
        // Outlasts this view's 30 ms delay so its next tick draws.
        sleepMs(35);
        view->animateOneFrame();
        mine.insert(mine.end(), std::begin(trace->randoms), std::end(trace->randoms));
    }
    ASSERT_EQ(mine.size(), 3 * 64u);
    int broken = 0;
    for (size_t t = 55; t < mine.size(); ++t)
        broken += mine[t] != mine[t - 55] + mine[t - 31];
    EXPECT_EQ(broken, 0);
}

TEST_F(FrameLoop, TheRenderedFrameIsACopyLaterFramesDoNotChange)
{
    start();
    QImage kept = view->renderedFrame();
    QImage before = kept.copy();
    XGCValues v;
    v.foreground = 0xff336699;
    // Fills the hack's window through Xlib so the next frame surely differs from the kept one.
    GC gc = XCreateGC(trace->display, trace->window, GCForeground, &v);
    XFillRectangle(trace->display, trace->window, gc, 0, 0, 320, 240);
    XFreeGC(trace->display, gc);
    trace->delay = 0;
    view->animateOneFrame();
    EXPECT_EQ(kept, before);
    EXPECT_NE(view->renderedFrame(), before);
}

TEST_F(FrameLoop, ManyViewsAddTheirFolderToPathOnce)
{
    make();
    QByteArray path = qgetenv("PATH");
    // Each of these views is destroyed at the end of its statement without having animated.
    for (int i = 0; i < 50; ++i)
        TestSupport::makeView(testSaverPath("Testhack"));
    EXPECT_EQ(qgetenv("PATH"), path);
    // The bundle's Contents/Resources folder, followed by a colon, is at the front of PATH, so the
    // first view added it and none of the fifty after did.
    EXPECT_TRUE(path.startsWith(QFile::encodeName(testSaverPath("Testhack")) + "/Contents/Resources:")) << path.constData();
}

TEST_F(FrameLoop, AFullScreenSaverEndsOnTheFirstMoveBeyondTheJitterHoweverItArrives)
{
    struct Move { QPointF by; Qt::MouseButtons buttons; bool ends; } moves[] = {
        {{4, 3}, Qt::NoButton, false},      // jitter
        {{200, 0}, Qt::NoButton, true},     // one large jump, the first move after the start
        {{0, -60}, Qt::LeftButton, true},   // a drag
        {{-9, 0}, Qt::RightButton, false},
    };
    for (const Move &m : moves) {
        start(false);
        int activity = 0;
        view->setUserActivityHandler([&] { ++activity; });
        // Moves are taken from the current cursor position; (4, 3) stays within the jitter and
        // (-9, 0) with the right button held does not end the saver.
        QPointF at = QPointF(QCursor::pos()) + m.by;
        QMouseEvent e(QEvent::MouseMove, view->mapFromGlobal(at), at, Qt::NoButton, m.buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &e);
        EXPECT_EQ(activity, m.ends ? 1 : 0) << m.by.x() << "," << m.by.y();
        view->stopAnimation();
        view.reset();
        // start asserts a single init, so the trace must be zeroed before the next case's view.
        memset(trace, 0, sizeof *trace);
    }
}

TEST_F(FrameLoop, TenThousandRunsLeavingATimeoutArmedKeepMemoryFlat)
{
    trace->leave_timeout_ms = 1000;
    make();
    // Runs the view 1000 times, then 10000 more, reading resident memory in KiB between; each run
    // leaves a one-second timeout armed.
    auto [before, after] = TestSupport::residentAcrossRuns(view.get(), 1000, 10000);
    ASSERT_GT(before, 0);
    // Each of the 1000 + 10000 runs initialised once.
    EXPECT_EQ(trace->inits, 11000);
    EXPECT_LT(after - before, 1024) << "resident " << before << " KiB before, " << after << " KiB after";
    runLoopFor(20);
    // None of the timeouts left armed fires after the runs end.
    EXPECT_EQ(trace->timeouts_fired, 0);
    trace->leave_timeout_ms = 0;
}
