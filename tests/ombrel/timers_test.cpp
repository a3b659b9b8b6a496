/*
 * Exercises the Xt-style timeout and input sources that run on a Qt event loop. Each test
 * registers timeouts or watched file descriptors against a display's application context, pumps
 * the Qt loop with runLoopFor, and reads what the callbacks recorded in small test-owned closure
 * structs. Callbacks get a pointer to such a struct as their closure and store counts, ids,
 * descriptors or the view's bracket depth in it, so the struct has to live as long as any loop
 * pass that may fire it. Death tests check that bad, stale or removed ids end the process with a
 * one-line message. display_sources_data lets the tests see which sources a display still holds.
 */
#include "tests/TestDisplay.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// Pumps the Qt event loop until ms milliseconds have passed. Each processEvents call spends at
// most 5 ms on pending events, so the clock is checked often and a run may overshoot ms by a few
// milliseconds.
void runLoopFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Closure for onTimer: how many times it fired, and the id it was last handed, so a test can
// compare that id with the one XtAppAddTimeOut returned.
struct Fired {
    int count = 0;
    XtIntervalId id = nullptr;
};

void onTimer(XtPointer closure, XtIntervalId *id)
{
    // closure must point at a live Fired for as long as the timeout can still fire.
    auto *f = static_cast<Fired *>(closure);
    ++f->count;
    f->id = *id;
}

// A pipe whose read end serves as a watched descriptor. makeReadable writes one byte, which keeps
// the read end readable until the byte is read. The destructor closes both ends.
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

// Closure for onInput: the descriptors it was called with, in call order, and optionally one input
// for the callback to remove on its first call.
struct InputLog {
    std::vector<int> sources;
    XtInputId removeOnCall = nullptr;
};

void onInput(XtPointer closure, int *source, XtInputId *)
{
    auto *log = static_cast<InputLog *>(closure);
    log->sources.push_back(*source);
    // The input is removed and the field cleared in one step, so later calls do not remove it
    // again; this lets a test remove an input from inside its own callback.
    if (log->removeOnCall) {
        XtRemoveInput(log->removeOnCall);
        log->removeOnCall = nullptr;
    }
}

} // namespace

// A zero delay still never fires inside XtAppAddTimeOut: count is 0 right after the call and 1
// after one loop run. It stays 1 after a second run, so a timeout fires only once.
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

// The clock starts before the timeout is added, so the measured time can only overstate the real
// wait; the 2000 ms bound stops the loop if the timeout never fires.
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

// A removed timeout does not fire, and removing it a second time is fatal.
TEST(XtTimeOutDeathTest, RemovedTimerNeverFiresAndCannotBeRemovedTwice)
{
    TestDisplay t;
    Fired f;
    XtIntervalId id = XtAppAddTimeOut(XtDisplayToApplicationContext(t.dpy), 10, onTimer, &f);
    XtRemoveTimeOut(id);
    runLoopFor(40);
    EXPECT_EQ(f.count, 0);
    EXPECT_DEATH(XtRemoveTimeOut(id), "XtRemoveTimeOut, ombrel/timers.cpp: not a timeout, or one already removed");

    // A timeout that has already fired is no longer registered, so removing it is fatal as well;
    // the shorter pattern matches the start of the same message.
    XtIntervalId fired = XtAppAddTimeOut(XtDisplayToApplicationContext(t.dpy), 0, onTimer, &f);
    runLoopFor(20);
    ASSERT_EQ(f.count, 1);
    EXPECT_DEATH(XtRemoveTimeOut(fired), "XtRemoveTimeOut, ombrel/timers.cpp: not a timeout");
}

// A stale id stays refused when a new timeout or input is given the memory the old one had.
TEST(XtIdsDeathTest, AStaleIdIsRefusedWhileANewOneIsLive)
{
    TestDisplay t;
    XtAppContext app = XtDisplayToApplicationContext(t.dpy);
    Fired f;
    XtIntervalId fired = XtAppAddTimeOut(app, 0, onTimer, &f);
    runLoopFor(20);
    ASSERT_EQ(f.count, 1);
    // With a 60 s delay this timeout stays armed for the whole test; it is removed by hand at the
    // end.
    XtIntervalId armed = XtAppAddTimeOut(app, 60000, onTimer, &f);
    EXPECT_NE(armed, fired);
    EXPECT_DEATH(XtRemoveTimeOut(fired), "XtRemoveTimeOut, ombrel/timers.cpp: not a timeout");
    XtRemoveTimeOut(armed);

    Pipe p;
    InputLog log;
    XtInputId removed = XtAppAddInput(app, p.readEnd(), XtInputReadMask, onInput, &log);
    XtRemoveInput(removed);
    // The same descriptor can be watched again once its earlier input is removed, yet the removed
    // id must stay refused.
    XtInputId watched = XtAppAddInput(app, p.readEnd(), XtInputReadMask, onInput, &log);
    EXPECT_NE(watched, removed);
    EXPECT_DEATH(XtRemoveInput(removed), "XtRemoveInput, ombrel/timers.cpp: not an input");
    XtRemoveInput(watched);
}

namespace {

// A view that counts how often its callback bracket was entered, and how deep it is open.
struct CountingHost : ImageViewHost {
    CountingHost() : ImageViewHost(40, 30) {}
    // prepared counts entries and never goes down; open rises on entry and falls on leave, so 0
    // after a callback means its bracket was closed.
    void enterCallback() override { ++prepared, ++open; }
    void leaveCallback() override { --open; }
    int prepared = 0;
    int open = 0;
};

// Member order matters: host is built before dpy is made from it, and the destructor frees the
// display while host is still alive.
struct HostedDisplay {
    CountingHost host;
    Display *dpy = ombrel_make_display(&host);
    ~HostedDisplay() { ombrel_free_display(dpy); }
    XtAppContext app() const { return XtDisplayToApplicationContext(dpy); }
};

// Closure recording the host's prepared count at the moment a callback runs; -1 means the callback
// never ran.
struct Current {
    CountingHost *host;
    int preparedAtCall = -1;
};

void noteCurrent(XtPointer closure, XtIntervalId *)
{
    auto *c = static_cast<Current *>(closure);
    c->preparedAtCall = c->host->prepared;
}

// Reads the byte so the descriptor stops being readable, then records like noteCurrent.
void noteCurrentInput(XtPointer closure, int *source, XtInputId *id)
{
    char byte;
    EXPECT_EQ(read(*source, &byte, 1), 1);
    noteCurrent(closure, nullptr);
}

} // namespace

// Timeouts belong to their display: clearing display a drops both of its timeouts before they can
// fire, while b's timeout fires with only b's view bracket entered.
TEST(XtTimeOut, BelongsToItsDisplayGoesWithItAndRunsWithItsViewCurrent)
{
    HostedDisplay a, b;
    // left is a second timeout on a, so clearing must remove every timeout of the display, not
    // just one.
    Current onA{&a.host}, onB{&b.host}, left{&a.host};
    XtAppAddTimeOut(a.app(), 5, noteCurrent, &onA);
    XtAppAddTimeOut(b.app(), 5, noteCurrent, &onB);
    XtAppAddTimeOut(a.app(), 5, noteCurrent, &left);
    EXPECT_EQ(display_sources_data(a.dpy)->timeouts.size(), 2u);
    ombrel_sources_clear(a.dpy); // the end of the hack's run on display a
    EXPECT_TRUE(display_sources_data(a.dpy)->timeouts.empty());
    runLoopFor(40);
    EXPECT_EQ(onA.preparedAtCall, -1);
    EXPECT_EQ(left.preparedAtCall, -1);
    EXPECT_EQ(onB.preparedAtCall, 1); // b's view made current once, for this callback
    EXPECT_EQ(b.host.open, 0);        // and its bracket closed after it
    EXPECT_EQ(a.host.prepared, 0);
    EXPECT_TRUE(display_sources_data(b.dpy)->timeouts.empty()); // fired ones are gone from the display

    // A display freed with a timeout still armed takes it along: nothing fires into freed state.
    Current late{nullptr};
    {
        // Destroying gone at the closing brace frees its display with the 5 ms timeout still
        // armed. late.host then points at a destroyed host, so the test passes only if the
        // callback never runs.
        HostedDisplay gone;
        late.host = &gone.host;
        XtAppAddTimeOut(gone.app(), 5, noteCurrent, &late);
    }
    runLoopFor(30);
    EXPECT_EQ(late.preparedAtCall, -1);
}

// Descriptor -1 is refused, a watched descriptor cannot be added twice, a second removal is fatal,
// and after adding and removing again nothing is left registered.
TEST(XtInputDeathTest, BadOrTakenDescriptorsEndTheProcessWithTheirMessage)
{
    TestDisplay t;
    XtAppContext app = XtDisplayToApplicationContext(t.dpy);
    InputLog log;
    Pipe p;
    EXPECT_DEATH(XtAppAddInput(app, -1, XtInputReadMask, onInput, &log),
                 "XtAppAddInput, ombrel/timers.cpp: not a file descriptor");
    XtInputId id = XtAppAddInput(app, p.readEnd(), XtInputReadMask, onInput, &log);
    // The regex matches anywhere in the output, so only the end of this message is checked.
    EXPECT_DEATH(XtAppAddInput(app, p.readEnd(), XtInputReadMask, onInput, &log), "descriptor already watched");
    XtRemoveInput(id);
    EXPECT_DEATH(XtRemoveInput(id), "XtRemoveInput, ombrel/timers.cpp: not an input, or one already removed");
    // Adding and removing at once shows that the descriptor is free again after its input was
    // removed.
    XtRemoveInput(XtAppAddInput(app, p.readEnd(), XtInputReadMask, onInput, &log));
    EXPECT_TRUE(display_sources_data(t.dpy)->inputs.empty());
}

TEST(XtInput, ReadyDescriptorsWakeTheLoopAndCallbacksMayRemoveInputs)
{
    TestDisplay t;
    XtAppContext app = XtDisplayToApplicationContext(t.dpy);
    Pipe quiet, busy, other;
    InputLog log;
    XtAppAddInput(app, quiet.readEnd(), XtInputReadMask, onInput, &log);
    XtInputId busyId = XtAppAddInput(app, busy.readEnd(), XtInputReadMask, onInput, &log);
    XtAppAddInput(app, other.readEnd(), XtInputReadMask, onInput, &log);

    // No pipe has data yet, so no callback may run.
    runLoopFor(20);
    EXPECT_TRUE(log.sources.empty());

    // The callback removes its own input: it is called once although its data was never read.
    busy.makeReadable();
    log.removeOnCall = busyId;
    runLoopFor(30);
    EXPECT_EQ(log.sources, std::vector<int>{busy.readEnd()});
    // Only busy's input is gone; quiet's and other's stay registered.
    EXPECT_EQ(display_sources_data(t.dpy)->inputs.size(), 2u);
    // Freeing the display removes what is still registered.
}

// Descriptor 0 is pointed at the pipe's read end with dup2 and restored afterwards, so the test
// never reads the real standard input. preparedAtCall of 1 shows the callback ran once, inside the
// view's bracket.
TEST(XtInput, DescriptorZeroIsWatchedLikeAnyOther)
{
    HostedDisplay d;
    Pipe p;
    // Keeps the real standard input so it can be put back afterwards.
    const int standardInput = dup(0);
    ASSERT_GE(standardInput, 0);
    ASSERT_EQ(dup2(p.readEnd(), 0), 0);
    Current seen{&d.host};
    XtInputId id = XtAppAddInput(d.app(), 0, XtInputReadMask, noteCurrentInput, &seen);
    p.makeReadable();
    runLoopFor(30);
    XtRemoveInput(id);
    dup2(standardInput, 0);
    close(standardInput);
    EXPECT_EQ(seen.preparedAtCall, 1);
}

// Checks a watched descriptor at 3000 or above, well past FD_SETSIZE (1024).
TEST(XtInput, DescriptorsAboveAThousandAreWatchedLikeAnyOther)
{
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    // The soft limit is raised only when the hard limit allows it. For example, soft 1024 with
    // hard 524288 becomes 4096; soft 1024 with hard 1024 stays as it is, and the test is skipped
    // below.
    if (limit.rlim_cur < 4096 && limit.rlim_max >= 4096) {
        limit.rlim_cur = 4096;
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    }
    if (limit.rlim_cur < 4096)
        GTEST_SKIP() << "descriptor limit below 4096";
    HostedDisplay d;
    Pipe p;
    // F_DUPFD_CLOEXEC returns the lowest free descriptor at or above 3000, so high is a second
    // read end of the same pipe. It is closed by hand because Pipe closes only its own two
    // descriptors.
    int high = fcntl(p.readEnd(), F_DUPFD_CLOEXEC, 3000);
    ASSERT_GE(high, 3000);
    Current seen{&d.host};
    XtInputId id = XtAppAddInput(d.app(), high, XtInputReadMask, noteCurrentInput, &seen);
    p.makeReadable();
    runLoopFor(30);
    EXPECT_EQ(seen.preparedAtCall, 1); // called once, with the view made current
    EXPECT_EQ(d.host.open, 0);
    XtRemoveInput(id);
    close(high);
}
