// drowsel-daemon in a Wayland session: a private headless sway (which offers org_kde_kwin_idle), a compositor
// that offers no idle notifications, and GNOME's idle monitor and session manager faked on the private bus.
#include "tests/TestSway.h"
#include "tests/daemon/DaemonTest.h"


#include <wayland-server-core.h>
#include <wayland-server-protocol.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

using daemon_test::DaemonTest;
using daemon_test::waitFor;
using daemon_test::FakeService;
using daemon_test::kBin;

// The daemon's session is the compositor's: its environment has no DISPLAY.
class WaylandDaemonTest : public DaemonTest {
protected:
    void enterSession(const QProcessEnvironment &session)
    {
        for (const char *key : {"WAYLAND_DISPLAY", "SWAYSOCK", "XDG_RUNTIME_DIR", "XDG_SESSION_TYPE"})
            if (session.contains(key))
                m_env.insert(key, session.value(key));
        m_env.remove("DISPLAY");
    }
};

class SwayDaemonTest : public WaylandDaemonTest {
protected:
    void SetUp() override
    {
        DaemonTest::SetUp();
        if (!m_sway.started())
            GTEST_SKIP() << m_sway.whyNot().toStdString();
        enterSession(m_sway.clientEnvironment());
        // The saver shows on the compositor itself, as a native client.
        m_env.insert("QT_QPA_PLATFORM", "wayland");
    }

    // A native window of the session (a saver in window mode), shown and focused.
    std::unique_ptr<QProcess> showWindow()
    {
        std::unique_ptr<QProcess> window = m_sway.client(kBin + "/drowsel", {"Patchwork"});
        window->setProcessEnvironment(m_env);
        window->start();
        const QString pid = QString("\"pid\": %1,").arg(window->processId());
        EXPECT_TRUE(waitFor([&] { return QString::fromUtf8(m_sway.run("swaymsg", {"-t", "get_tree"})).contains(pid); },
                            30000))
            << "the window never showed";
        return window;
    }

    void TearDown() override
    {
        if (m_window) {
            m_window->kill();
            m_window->waitForFinished(5000);
        }
        DaemonTest::TearDown();
    }

    HeadlessSway m_sway;
    std::unique_ptr<QProcess> m_window;
};

// Idle for the timeout: the saver starts, counted from the compositor's idled event; pointer motion ends it.
TEST_F(SwayDaemonTest, IdleForTheTimeoutStartsTheSaverAndPointerMotionEndsIt)
{
    writeSettings(R"({"timeoutMinutes": 0.05, "saver": "Patchwork"})");
    QElapsedTimer sinceStart;
    sinceStart.start();
    startDaemon();
    EXPECT_EQ(detail().value("idleSource").toString(), "org_kde_kwin_idle");
    ASSERT_TRUE(waitFor([&] { return status() == "active Patchwork"; }, 40000)) << status().toStdString();
    EXPECT_GE(sinceStart.elapsed(), 3000) << "the saver came before the timeout";
    const qint64 saver = saverPid();
    ASSERT_GT(saver, 0);

    ASSERT_TRUE(m_sway.movePointer(40, 30));
    EXPECT_TRUE(waitFor([&] { return status() == "inactive"; }, 2500)) << status().toStdString();
    EXPECT_TRUE(waitFor([&] { return !QFile::exists(QString("/proc/%1").arg(saver)); }, 5000))
        << "the saver process was left running";
}

// An inhibition taken over D-Bus holds the saver off past the timeout; released, the saver starts.
TEST_F(SwayDaemonTest, AnInhibitionHoldsTheSaverOff)
{
    writeSettings(R"({"timeoutMinutes": 0.05, "saver": "Patchwork"})");
    startDaemon();
    QDBusConnection client = QDBusConnection::connectToBus(m_address, "inhibitor");
    QDBusReply<uint> cookie = client.call(screenSaverCall("Inhibit") << QString("player") << QString("a film"));
    ASSERT_TRUE(cookie.isValid()) << cookie.error().message().toStdString();
    QThread::msleep(5000);
    EXPECT_EQ(status(), "inhibited") << "the saver started despite the inhibition";
    EXPECT_EQ(client.call(screenSaverCall("UnInhibit") << cookie.value()).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(waitFor([&] { return status() == "active Patchwork"; }, 30000)) << status().toStdString();
    QDBusConnection::disconnectFromBus("inhibitor");
}

// Keys typed into a native window of the session count as the user working: the saver does not start while
// typing goes on past the timeout, and starts once it stops.
TEST_F(SwayDaemonTest, TypingInANativeWindowKeepsTheSaverOff)
{
    writeSettings(R"({"timeoutMinutes": 0.05, "saver": "Patchwork"})");
    m_window = showWindow();
    startDaemon();
    QElapsedTimer typing;
    typing.start();
    while (typing.elapsed() < 8000) {
        ASSERT_TRUE(m_sway.type("a"));
        ASSERT_EQ(status(), "inactive") << "the saver started while the user typed";
        QThread::msleep(700);
    }
    EXPECT_TRUE(waitFor([&] { return status() == "active Patchwork"; }, 30000)) << status().toStdString();
}

// While a window inhibits idling (here through sway's own command; a client does it with
// zwp_idle_inhibit_manager_v1) the compositor sends no idle notification, so the saver stays off.
TEST_F(SwayDaemonTest, AWindowThatInhibitsIdlingHoldsTheSaverOff)
{
    writeSettings(R"({"timeoutMinutes": 0.05, "saver": "Patchwork"})");
    m_window = showWindow();
    const QString window = QString("[pid=%1] ").arg(m_window->processId());
    ASSERT_TRUE(m_sway.command(window + "inhibit_idle open"));
    startDaemon();
    QThread::msleep(5000);
    EXPECT_EQ(status(), "inactive") << "the saver started while a window inhibited idling";
    ASSERT_TRUE(m_sway.command(window + "inhibit_idle none"));
    EXPECT_TRUE(waitFor([&] { return status() == "active Patchwork"; }, 30000)) << status().toStdString();
}

// The session's compositor, offering a seat and nothing else: no idle notifications.
class BareCompositor {
public:
    explicit BareCompositor(const QString &socketPath)
    {
        m_display = wl_display_create();
        wl_global_create(m_display, &wl_seat_interface, 1, nullptr,
                         [](wl_client *client, void *, uint32_t version, uint32_t id) {
                             wl_resource_create(client, &wl_seat_interface, int(version), id);
                         });
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        strncpy(address.sun_path, QFile::encodeName(socketPath).constData(), sizeof address.sun_path - 1);
        m_ok = bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 && listen(fd, 8) == 0 &&
               wl_display_add_socket_fd(m_display, fd) == 0;
        m_thread = std::thread([this] {
            while (!m_stop) {
                wl_event_loop_dispatch(wl_display_get_event_loop(m_display), 50);
                wl_display_flush_clients(m_display);
            }
        });
    }
    // Closing it ends the session.
    ~BareCompositor() { close(); }
    void close()
    {
        if (!m_display)
            return;
        m_stop = true;
        m_thread.join();
        wl_display_destroy_clients(m_display);
        wl_display_destroy(m_display);
        m_display = nullptr;
    }
    bool ok() const { return m_ok; }

private:
    wl_display *m_display = nullptr;
    bool m_ok = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class BareSessionTest : public WaylandDaemonTest {
protected:
    void SetUp() override
    {
        DaemonTest::SetUp();
        ASSERT_TRUE(m_compositor.ok());
        QProcessEnvironment session;
        session.insert("WAYLAND_DISPLAY", m_socket);
        session.insert("XDG_SESSION_TYPE", "wayland");
        enterSession(session);
    }
    QTemporaryDir m_runtime;
    QString m_socket = m_runtime.path() + "/wayland-bare";
    BareCompositor m_compositor{m_socket};
};

// No idle source: one line, and the daemon waits for --activate; the compositor closing ends it.
TEST_F(BareSessionTest, WithoutIdleNotificationsTheDaemonSaysSoAndEndsWithTheSession)
{
    startDaemon(QProcess::SeparateChannels);
    EXPECT_EQ(status(), "inactive");
    EXPECT_EQ(detail().value("idleSource").toString(), "none (only --activate starts the saver)");
    m_compositor.close();
    ASSERT_TRUE(m_daemon.waitForFinished(10000)) << "the daemon outlived its compositor";
    EXPECT_EQ(m_daemon.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_daemon.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(m_daemon.readAllStandardError()),
              "drowsel-daemon: the compositor offers no idle notifications (ext-idle-notify-v1 or "
              "org_kde_kwin_idle) and GNOME's idle monitor is not on the bus; only --activate starts the saver\n"
              "drowsel-daemon: the Wayland connection closed; ending\n");
}

// GNOME's idle monitor tells the idle time where the compositor does not: its idle watch starts the saver, its
// user-active watch ends it.
TEST_F(BareSessionTest, GnomesIdleMonitorStartsAndEndsTheSaver)
{
    uint next = 0, userActive = 0;
    FakeService monitor(m_address, "org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core",
                        [&](const QDBusMessage &m) -> QVariantList {
                            if (m.member() == "RemoveWatch")
                                return {};
                            if (m.member() == "AddUserActiveWatch")
                                userActive = next + 1;
                            return {++next};
                        });
    // The saver itself needs no compositor here.
    m_env.insert("QT_QPA_PLATFORM", "offscreen");
    writeSettings(R"({"timeoutMinutes": 0.05, "saver": "Patchwork"})");
    startDaemon();
    EXPECT_EQ(detail().value("idleSource").toString(), "GNOME's idle monitor (org.gnome.Mutter.IdleMonitor)");
    ASSERT_TRUE(waitFor([&] { return monitor.calls == QStringList{"AddIdleWatch(3000)"}; }, 5000))
        << monitor.calls.join(' ').toStdString();
    EXPECT_EQ(status(), "inactive");
    monitor.emitSignal("org.gnome.Mutter.IdleMonitor", "WatchFired", {1u});
    EXPECT_TRUE(waitFor([&] { return status() == "active Patchwork"; }, 30000)) << status().toStdString();
    // The timeout's user-active watch, and the quiet time's idle watch.
    EXPECT_TRUE(monitor.calls.contains("AddUserActiveWatch()")) << monitor.calls.join(' ').toStdString();
    EXPECT_TRUE(monitor.calls.contains("AddIdleWatch(1000)")) << monitor.calls.join(' ').toStdString();
    monitor.emitSignal("org.gnome.Mutter.IdleMonitor", "WatchFired", {userActive});
    EXPECT_TRUE(waitFor([&] { return status() == "inactive"; }, 5000)) << status().toStdString();
}

} // namespace
