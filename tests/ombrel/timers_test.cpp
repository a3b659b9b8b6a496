#include "tests/TestDisplay.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <unistd.h>
#include <vector>

namespace {

void runLoopFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Fired {
    int count = 0;
    XtIntervalId id = nullptr;
};

void onTimer(XtPointer closure, XtIntervalId *id)
{
    auto *f = static_cast<Fired *>(closure);
    ++f->count;
    f->id = *id;
}

struct Pipe {
    int fds[2];
    Pipe() { EXPECT_EQ(pipe(fds), 0); }
    ~Pipe()
    {
        close(fds[0]);
        close(fds[1]);
    }
    int readEnd() const { return fds[0]; }
    void makeReadable() { EXPECT_EQ(write(fds[1], "x", 1), 1); }
};

struct InputLog {
    std::vector<int> sources;
    XtInputId removeOnCall = nullptr;
};

void onInput(XtPointer closure, int *source, XtInputId *)
{
    auto *log = static_cast<InputLog *>(closure);
    log->sources.push_back(*source);
    if (log->removeOnCall) {
        XtRemoveInput(log->removeOnCall);
        log->removeOnCall = nullptr;
    }
}

} // namespace

TEST(XtTimeOut, FiresOnceOnALaterPassOfTheLoopNeverInsideTheCall)
{
    TestDisplay t;
    Fired f;
    XtIntervalId id = XtAppAddTimeOut(XtDisplayToApplicationContext(t.dpy), 0, onTimer, &f);
    EXPECT_EQ(f.count, 0);
    runLoopFor(30);
    EXPECT_EQ(f.count, 1);
    EXPECT_EQ(f.id, id);
    runLoopFor(20);
    EXPECT_EQ(f.count, 1);
}

TEST(XtTimeOut, WaitsAtLeastItsDelay)
{
    TestDisplay t;
    Fired f;
    QElapsedTimer clock;
    clock.start();
    XtAppAddTimeOut(XtDisplayToApplicationContext(t.dpy), 40, onTimer, &f);
    while (f.count == 0 && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(f.count, 1);
    EXPECT_GE(clock.elapsed(), 39);
}

TEST(XtTimeOutDeathTest, RemovedTimerNeverFiresAndCannotBeRemovedTwice)
{
    TestDisplay t;
    Fired f;
    XtIntervalId id = XtAppAddTimeOut(XtDisplayToApplicationContext(t.dpy), 10, onTimer, &f);
    XtRemoveTimeOut(id);
    runLoopFor(40);
    EXPECT_EQ(f.count, 0);
    EXPECT_DEATH(XtRemoveTimeOut(id), "");

    XtIntervalId fired = XtAppAddTimeOut(XtDisplayToApplicationContext(t.dpy), 0, onTimer, &f);
    runLoopFor(20);
    ASSERT_EQ(f.count, 1);
    EXPECT_DEATH(XtRemoveTimeOut(fired), "");
}

TEST(XtInputDeathTest, DescriptorsOutsideTheTableOrTakenTwiceEndTheProcess)
{
    TestDisplay t;
    XtAppContext app = XtDisplayToApplicationContext(t.dpy);
    InputLog log;
    EXPECT_DEATH(XtAppAddInput(app, 0, XtInputReadMask, onInput, &log), "");
    EXPECT_DEATH(XtAppAddInput(app, 1024, XtInputReadMask, onInput, &log), "");
    XtInputId id = XtAppAddInput(app, 1023, XtInputReadMask, onInput, &log);
    XtInputId five = XtAppAddInput(app, 5, XtInputReadMask, onInput, &log);
    EXPECT_DEATH(XtAppAddInput(app, 5, XtInputReadMask, onInput, &log), "");
    XtRemoveInput(five);
    EXPECT_DEATH(XtRemoveInput(five), "");
    XtRemoveInput(XtAppAddInput(app, 5, XtInputReadMask, onInput, &log));
    XtRemoveInput(id);
    EXPECT_EQ(display_sources_data(t.dpy)->count, 0);
}

TEST(XtInput, OnlyReadyDescriptorsAreCalledAndCallbacksMayRemoveInputs)
{
    TestDisplay t;
    XtAppContext app = XtDisplayToApplicationContext(t.dpy);
    Pipe quiet, busy, other;
    InputLog log;
    XtAppAddInput(app, quiet.readEnd(), XtInputReadMask, onInput, &log);
    XtInputId busyId = XtAppAddInput(app, busy.readEnd(), XtInputReadMask, onInput, &log);
    XtAppAddInput(app, other.readEnd(), XtInputReadMask, onInput, &log);

    ombrel_sources_run(display_sources_data(t.dpy));
    EXPECT_TRUE(log.sources.empty());

    busy.makeReadable();
    ombrel_sources_run(display_sources_data(t.dpy));
    EXPECT_EQ(log.sources, std::vector<int>{busy.readEnd()});

    // The first ready callback removes its own input; the other ready one still runs in the same poll.
    log.sources.clear();
    other.makeReadable();
    log.removeOnCall = busyId;
    ombrel_sources_run(display_sources_data(t.dpy));
    EXPECT_EQ(log.sources.size(), 2u);
    EXPECT_EQ(display_sources_data(t.dpy)->count, 2);
    // Freeing the display removes what is still registered.
}
