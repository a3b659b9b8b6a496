// drowsel-daemon beside a desktop's own services, faked on the private bus: its screen saver (the daemon the
// system's autostart entry runs leaves the session to it), and its session manager's idle inhibitions.
#include "tests/daemon/DaemonTest.h"

#include <QJsonArray>
#include <QTemporaryDir>

namespace {

using daemon_test::DaemonTest;
using daemon_test::waitFor;
using daemon_test::FakeService;
using daemon_test::Result;

const char kStaysOff[] = " runs its own screen saver; Drowsel stays off in this session until you turn it on in the "
                         "Screen Saver settings";

// With --unless-desktop-saver (the system's entry) a desktop's saver on the bus keeps the daemon off, in one
// line and status 0; started without it (by hand, or the user's entry) it runs there all the same.
TEST_F(DaemonTest, TheSystemsEntryLeavesTheSessionToTheDesktopsOwnSaver)
{
    for (const auto &[service, desktop] : {std::pair{"org.gnome.ScreenSaver", "GNOME"},
                                           std::pair{"org.cinnamon.ScreenSaver", "Cinnamon"}}) {
        SCOPED_TRACE(service);
        FakeService saver(m_address, service, "/", [](const QDBusMessage &) { return QVariantList(); });
        Result r = run("drowsel-daemon", {"--unless-desktop-saver"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "drowsel-daemon: " + QString(desktop) + kStaysOff);
        EXPECT_EQ(run("drowsel-daemon", {"--status"}).status, 1) << "a daemon was left running";
    }
    for (const QStringList &arguments : {QStringList{"--unless-desktop-saver"}, QStringList{}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        std::unique_ptr<FakeService> saver;
        if (arguments.isEmpty())
            saver = std::make_unique<FakeService>(m_address, "org.gnome.ScreenSaver", "/",
                                                  [](const QDBusMessage &) { return QVariantList(); });
        startDaemon(QProcess::ForwardedErrorChannel, arguments);
        EXPECT_EQ(status(), "inactive");
        EXPECT_EQ(run("drowsel-daemon", {"--exit"}).status, 0);
        ASSERT_TRUE(m_daemon.waitForFinished(10000));
    }
}

// A desktop's saver that the bus starts on demand (activatable, not yet running) counts as running.
TEST_F(DaemonTest, AnActivatableDesktopSaverCountsToo)
{
    QTemporaryDir dir;
    QFile service(dir.path() + "/org.mate.ScreenSaver.service");
    ASSERT_TRUE(service.open(QIODevice::WriteOnly));
    service.write("[D-BUS Service]\nName=org.mate.ScreenSaver\nExec=/bin/false\n");
    service.close();
    QFile config(dir.path() + "/bus.conf");
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QString("<busconfig><type>session</type><listen>unix:tmpdir=%1</listen><servicedir>%1</servicedir>"
                         "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                         "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                         "</busconfig>")
                     .arg(dir.path())
                     .toUtf8());
    config.close();
    QProcess bus;
    bus.start("dbus-daemon", {"--config-file=" + config.fileName(), "--nofork", "--print-address=1"});
    const QString address = daemon_test::firstLine(bus);
    ASSERT_FALSE(address.isEmpty()) << "dbus-daemon did not say its address";
    m_env.insert("DBUS_SESSION_BUS_ADDRESS", address);
    Result r = run("drowsel-daemon", {"--unless-desktop-saver"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "drowsel-daemon: MATE" + QString(kStaysOff));
    bus.terminate();
    bus.waitForFinished(5000);
}

// A program that asked the desktop's session manager to keep the session awake (its idle flag) holds the
// saver off as one that asked the daemon does.
TEST_F(DaemonTest, TheDesktopSessionsIdleInhibitionHoldsTheSaverOff)
{
    bool inhibited = true;
    FakeService session(m_address, "org.gnome.SessionManager", "/org/gnome/SessionManager",
                        [&](const QDBusMessage &m) {
                            return QVariantList{m.arguments().value(0).toUInt() == 8 && inhibited};
                        });
    writeSettings(R"({"timeoutMinutes": 0.05, "saver": "Patchwork"})");
    moveThePointer();
    startDaemon();
    EXPECT_TRUE(waitFor([&] { return session.calls.contains("IsInhibited(8)"); }, 15000))
        << session.calls.join(' ').toStdString();
    waitFor([] { return false; }, 2000);
    EXPECT_EQ(status(), "inhibited") << "the saver started despite the desktop's inhibition";
    EXPECT_EQ(detail().value("inhibitors").toArray(), QJsonArray{"the desktop session"});
    inhibited = false;
    EXPECT_TRUE(waitFor([&] { return status() == "active Patchwork"; }, 30000)) << status().toStdString();
}

} // namespace
