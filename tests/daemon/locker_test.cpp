// The wrapper a screen locker runs as its saver program: it draws in the locker's window and grabs nothing.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QWidget>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Whether this client can take the keyboard and the pointer: it cannot while another client holds a grab.
bool canGrabKeyboardAndPointer()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_grab_keyboard_reply_t *k = xcb_grab_keyboard_reply(
        c, xcb_grab_keyboard(c, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
    xcb_grab_pointer_reply_t *p = xcb_grab_pointer_reply(
        c, xcb_grab_pointer(c, 0, root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    bool ok = k && p && k->status == XCB_GRAB_STATUS_SUCCESS && p->status == XCB_GRAB_STATUS_SUCCESS;
    free(k);
    free(p);
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    xcb_flush(c);
    xcb_disconnect(c);
    return ok;
}

} // namespace

TEST(LockerWrapper, DrawsInTheLockersWindowWithoutGrabbingInput)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X server";
    QWidget locker;
    locker.resize(240, 160);
    locker.show();
    QCoreApplication::processEvents();

    QProcess saver;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XSCREENSAVER_WINDOW", QString::number(quint64(locker.winId())));
    env.insert("DROWSEL_SAVER", "Patchwork");
    env.insert("PATH", QStringLiteral(DROWSEL_BIN_DIR) + ":" + env.value("PATH"));
    saver.setProcessEnvironment(env);
    saver.start("sh", {QStringLiteral(DROWSEL_SOURCE_DIR) + "/packaging/drowsel-locker-saver"});
    ASSERT_TRUE(saver.waitForStarted());
    // Serve the locker's window while the saver starts and draws in it.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(saver.state(), QProcess::Running) << saver.readAllStandardError().toStdString();
    EXPECT_TRUE(canGrabKeyboardAndPointer()) << "the saver holds a keyboard or pointer grab";

    saver.terminate();
    ASSERT_TRUE(saver.waitForFinished(5000));
    EXPECT_EQ(saver.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(saver.exitCode(), 0);
}
