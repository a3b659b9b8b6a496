// drowsel-daemon against a private X server and a private session bus: the idle timeout, input, inhibition,
// the control options, one daemon per session, and savers that crash or hang.
#include "tests/TestSupport.h"
#include "tests/daemon/DaemonTest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusReply>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using daemon_test::DaemonTest;
using daemon_test::waitFor;
using daemon_test::Result;

TEST_F(DaemonTest, IdleForTheTimeoutStartsTheSaverAndInputEndsIt)
{
    writeSettings(R"({"timeoutMinutes": 0.05, "saver": "Patchwork"})");
    moveThePointer();
    QElapsedTimer sinceStart;
    sinceStart.start();
    startDaemon();
    ASSERT_TRUE(waitFor([&] { return status() == "active Patchwork"; }, 40000)) << status().toStdString();
    EXPECT_GE(sinceStart.elapsed(), 3000) << "the saver came before the timeout";
    qint64 saver = saverPid();
    ASSERT_GT(saver, 0);

    moveThePointer();
    // The idle time starts again from the input: the saver is gone well before the timeout comes round.
    EXPECT_TRUE(waitFor([&] { return status() == "inactive"; }, 2500)) << status().toStdString();
    EXPECT_TRUE(waitFor([&] { return !QFile::exists(QString("/proc/%1").arg(saver)); }, 5000))
        << "the saver process was left running";
}

TEST_F(DaemonTest, ControlOptionsReachTheRunningDaemonAndASecondOneIsRefused)
{
    Result none = run("drowsel-daemon", {"--status"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "drowsel-daemon: no drowsel-daemon is running in this session");

    writeSettings(R"({"saver": "Patchwork"})");
    startDaemon();
    EXPECT_EQ(status(), "inactive");
    Result second = run("drowsel-daemon", {});
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, "drowsel-daemon: a drowsel-daemon is already running in this session");

    EXPECT_EQ(run("drowsel-daemon", {"--activate"}).status, 0);
    EXPECT_TRUE(waitFor([&] { return status() == "active Patchwork"; }, 30000)) << status().toStdString();
    EXPECT_GT(saverPid(), 0);
    EXPECT_EQ(run("drowsel-daemon", {"--deactivate"}).status, 0);
    EXPECT_EQ(status(), "inactive");
    EXPECT_TRUE(waitFor([&] { return saverPid() == 0; }, 5000));

    EXPECT_EQ(run("drowsel-daemon", {"--exit"}).status, 0);
    ASSERT_TRUE(m_daemon.waitForFinished(10000));
    EXPECT_EQ(m_daemon.exitCode(), 0);
}

// An inhibition holds the saver off past the timeout; it ends by UnInhibit or with the client that took it.
TEST_F(DaemonTest, InhibitionHoldsTheSaverOffUntilReleased)
{
    for (bool byLeaving : {false, true}) {
        SCOPED_TRACE(byLeaving ? "client leaves" : "UnInhibit");
        writeSettings(R"({"timeoutMinutes": 0.05, "saver": "Patchwork"})");
        moveThePointer();
        startDaemon();
        // The idle time counts from here, however long the daemon took to start on a loaded machine.
        moveThePointer();
        const QString name = QString("inhibitor%1").arg(byLeaving);
        uint cookie = 0;
        {
            QDBusConnection client = QDBusConnection::connectToBus(m_address, name);
            ASSERT_TRUE(client.isConnected());
            QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                                               "org.freedesktop.ScreenSaver", "Inhibit");
            call << QString("daemon_test") << QString("watching a film");
            QDBusReply<uint> reply = client.call(call);
            ASSERT_TRUE(reply.isValid()) << reply.error().message().toStdString();
            cookie = reply.value();
            EXPECT_TRUE(waitFor([&] { return status() == "inhibited"; }, 3000)) << status().toStdString();
        }
        QThread::msleep(5000);
        EXPECT_EQ(status(), "inhibited") << "the saver started despite the inhibition";
        if (byLeaving) {
            QDBusConnection::disconnectFromBus(name);
        } else {
            QDBusConnection client = QDBusConnection::connectToBus(m_address, name);
            QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                                               "org.freedesktop.ScreenSaver", "UnInhibit");
            call << cookie;
            EXPECT_EQ(client.call(call).type(), QDBusMessage::ReplyMessage);
        }
        EXPECT_TRUE(waitFor([&] { return status() == "active Patchwork"; }, 30000)) << status().toStdString();
        if (!byLeaving)
            QDBusConnection::disconnectFromBus(name);
        EXPECT_EQ(run("drowsel-daemon", {"--exit"}).status, 0);
        ASSERT_TRUE(m_daemon.waitForFinished(10000));
    }
}

// Inhibitions belong to the connection that took them: another cannot release them, and they all go
// when it leaves the bus, also when it left before its call was answered.
TEST_F(DaemonTest, InhibitionsBelongToTheirClientAndGoWithIt)
{
    writeSettings(R"({"saver": "Patchwork"})");
    startDaemon();
    {
        QDBusConnection owner = QDBusConnection::connectToBus(m_address, "owner");
        QDBusConnection other = QDBusConnection::connectToBus(m_address, "other");
        std::vector<uint> cookies;
        for (int i = 0; i < 2; ++i) {
            QDBusReply<uint> reply = owner.call(screenSaverCall("Inhibit") << QString("daemon_test") << QString("a film"));
            ASSERT_TRUE(reply.isValid()) << reply.error().message().toStdString();
            cookies.push_back(reply.value());
        }
        for (uint cookie : {cookies[0], cookies[1], 1u, 2u})
            EXPECT_EQ(other.call(screenSaverCall("UnInhibit") << cookie).type(), QDBusMessage::ReplyMessage);
        EXPECT_EQ(status(), "inhibited") << "another connection released an inhibition";
        EXPECT_EQ(detail().value("inhibitors").toArray(), QJsonArray{"daemon_test"});
    }
    QDBusConnection::disconnectFromBus("other");
    QDBusConnection::disconnectFromBus("owner");
    EXPECT_TRUE(waitFor([&] { return status() == "inactive"; }, 5000)) << status().toStdString();

    // dbus-send without --print-reply leaves the bus as soon as its call is sent.
    for (int i = 0; i < 10; ++i) {
        Result sent = run("dbus-send", {"--session", "--dest=org.freedesktop.ScreenSaver", "--type=method_call",
                                        "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver.Inhibit",
                                        "string:dbus-send", "string:gone before the reply"});
        ASSERT_EQ(sent.status, 0) << sent.err.toStdString();
        EXPECT_TRUE(waitFor([&] { return status() == "inactive"; }, 5000)) << "client " << i << " left an inhibition";
    }
}

// Ending a saver does not hold up the bus: a saver that does not end on request (stopped) is still there
// after the daemon has answered, and is killed a little later.
TEST_F(DaemonTest, TheDaemonAnswersWhileASaverIsEnding)
{
    writeSettings(R"({"saver": "Patchwork"})");
    startDaemon();
    EXPECT_EQ(run("drowsel-daemon", {"--activate"}).status, 0);
    ASSERT_TRUE(waitFor([&] { return status() == "active Patchwork"; }, 30000)) << status().toStdString();
    qint64 saver = saverPid();
    ASSERT_GT(saver, 0);
    ::kill(pid_t(saver), SIGSTOP);
    {
        QDBusConnection control = QDBusConnection::connectToBus(m_address, "control");
        QDBusMessage call = QDBusMessage::createMethodCall("org.drowsel.Daemon", "/org/drowsel/Daemon",
                                                           "org.drowsel.Daemon", "Deactivate");
        EXPECT_EQ(control.call(call).type(), QDBusMessage::ReplyMessage);
    }
    EXPECT_TRUE(QFile::exists(QString("/proc/%1").arg(saver))) << "the daemon waited for the saver to end";
    EXPECT_EQ(status(), "inactive");
    EXPECT_TRUE(waitFor([&] { return !QFile::exists(QString("/proc/%1").arg(saver)); }, 10000))
        << "the stopped saver was left running";
    QDBusConnection::disconnectFromBus("control");
}

// The saver's name is given to the child after the end of its options, whatever it looks like: this one
// names a bundle that cannot be loaded, so another saver takes its place (as an option, it would have
// printed the version and ended as if the user had come back).
TEST_F(DaemonTest, ASaverNamedLikeAnOptionIsRunAsASaver)
{
    QTemporaryDir savers;
    ASSERT_TRUE(QFile::link(TestSupport::saverPath("Patchwork"), savers.path() + "/--version.saver"));
    m_env.insert("DROWSEL_SAVER_PATH", savers.path());
    writeSettings(R"({"saver": "--version"})");
    startDaemon();
    EXPECT_EQ(run("drowsel-daemon", {"--activate"}).status, 0);
    EXPECT_TRUE(waitFor([&] { return status().startsWith("active ") && status() != "active --version"; }, 40000))
        << status().toStdString();
}

TEST_F(DaemonTest, TheHelpGivesTheSettingsFilesPathAndEveryKey)
{
    Result help = run("drowsel-daemon", {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains(m_config.path() + "/drowsel/org.drowsel.daemon.json")) << help.out.toStdString();
    for (const char *key : {"timeoutMinutes", "random", "savers", "cycleMinutes", "blankMinutes", "lockMinutes", "onBattery",
                            "selectedSaver"})
        EXPECT_TRUE(help.out.contains(key)) << key;
}

TEST_F(DaemonTest, AScreenTheDisplayLacksIsOneLine)
{
    m_env.insert("DISPLAY", m_env.value("DISPLAY") + ".7");
    Result r = run("drowsel-daemon", {});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.startsWith(QString("drowsel-daemon: cannot open display \"%1\"").arg(m_env.value("DISPLAY"))))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains('\n')) << r.err.toStdString();
}

// A saver that crashes, or that hangs (stopped: no more beats), is ended and another takes its place.
TEST_F(DaemonTest, ASaverThatCrashesOrHangsIsReplaced)
{
    for (int signal : {SIGSEGV, SIGSTOP}) {
        SCOPED_TRACE(signal == SIGSTOP ? "hangs" : "crashes");
        writeSettings(R"({"saver": "Patchwork"})");
        startDaemon();
        EXPECT_EQ(run("drowsel-daemon", {"--activate"}).status, 0);
        ASSERT_TRUE(waitFor([&] { return status() == "active Patchwork"; }, 30000)) << status().toStdString();
        qint64 broken = saverPid();
        ASSERT_GT(broken, 0);
        ::kill(pid_t(broken), signal);
        // Another installed saver takes its place.
        EXPECT_TRUE(waitFor([&] { return status().startsWith("active ") && status() != "active Patchwork"; }, 40000))
            << status().toStdString();
        EXPECT_NE(saverPid(), broken);
        EXPECT_FALSE(QFile::exists(QString("/proc/%1").arg(broken))) << "the broken saver was left behind";
        EXPECT_EQ(run("drowsel-daemon", {"--exit"}).status, 0);
        ASSERT_TRUE(m_daemon.waitForFinished(10000));
    }
}

// What a saver started ends with it, even a process that ignores SIGTERM: the saver leads a process group of
// its own, and the daemon ends the group.
TEST_F(DaemonTest, WhatASaverStartedEndsWithIt)
{
    auto helpers = [] {
        QList<qint64> found;
        for (const QString &pid : QDir("/proc").entryList(QDir::Dirs)) {
            QFile comm("/proc/" + pid + "/comm");
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "forker-helper")
                found << pid.toLongLong();
        }
        return found;
    };
    ASSERT_TRUE(helpers().isEmpty());
    m_env.insert("DROWSEL_SAVER_PATH", DROWSEL_HOSTILE_SAVER_DIR);
    writeSettings(R"({"saver": "Forker"})");
    startDaemon();
    EXPECT_EQ(run("drowsel-daemon", {"--activate"}).status, 0);
    ASSERT_TRUE(waitFor([&] { return status() == "active Forker" && helpers().size() == 1; }, 30000))
        << status().toStdString();
    const qint64 saver = saverPid(), helper = helpers().first();
    QFile stat(QString("/proc/%1/stat").arg(helper));
    ASSERT_TRUE(stat.open(QIODevice::ReadOnly));
    // Fields after the command's closing parenthesis: state, parent, process group.
    const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
    EXPECT_EQ(fields.value(2).toLongLong(), saver) << "the helper is in the saver's own group";
    EXPECT_EQ(run("drowsel-daemon", {"--deactivate"}).status, 0);
    EXPECT_TRUE(waitFor([&] { return helpers().isEmpty(); }, 5000)) << "the saver's helper outlived it";
    EXPECT_EQ(run("drowsel-daemon", {"--exit"}).status, 0);
    ASSERT_TRUE(m_daemon.waitForFinished(10000));
}

// A full-screen active window (a film, a game) holds the saver off like an inhibition.
TEST_F(DaemonTest, AFullScreenActiveWindowHoldsTheSaverOff)
{
    writeSettings(R"({"timeoutMinutes": 0.05, "saver": "Patchwork"})");
    xcb_connection_t *c = xcb_connect(m_env.value("DISPLAY").toLocal8Bit().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    auto atom = [c](const char *name) {
        xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, strlen(name), name), nullptr);
        xcb_atom_t a = r ? r->atom : XCB_NONE;
        free(r);
        return a;
    };
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_window_t film = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, film, screen->root, 0, 0, 640, 480, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    xcb_atom_t fullScreen = atom("_NET_WM_STATE_FULLSCREEN");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, film, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &fullScreen);
    // What a window manager does for the window it focuses.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1,
                        &film);
    xcb_map_window(c, film);
    xcb_flush(c);

    moveThePointer();
    startDaemon();
    moveThePointer();
    QThread::msleep(5000);
    EXPECT_EQ(status(), "inhibited") << "the saver started over a full-screen window";
    xcb_delete_property(c, screen->root, atom("_NET_ACTIVE_WINDOW"));
    xcb_flush(c);
    EXPECT_TRUE(waitFor([&] { return status() == "active Patchwork"; }, 30000)) << status().toStdString();
    xcb_disconnect(c);
}

// Each setting the running daemon uses is read again within a second of its file changing, whether the file is
// written in place or replaced by a rename.
TEST_F(DaemonTest, SettingsChangesReachTheRunningDaemonWithinASecond)
{
    writeSettings(R"({"timeoutMinutes": 30, "saver": "Patchwork"})");
    startDaemon();
    ASSERT_EQ(detail().value("settings").toObject().value("timeoutMinutes").toDouble(), 30);
    struct Change {
        const char *json;
        const char *key;
        QJsonValue value;
    };
    const Change changes[] = {
        {R"({"timeoutMinutes": 12})", "timeoutMinutes", 12},
        {R"({"saver": "Engine"})", "saver", "Engine"},
        {R"({"saver": "random", "savers": "Patchwork"})", "savers", "Patchwork"},
        {R"({"random": true})", "random", true},
        {R"({"onBattery": "saver"})", "onBattery", "saver"},
        {R"({"cycleMinutes": 4})", "cycleMinutes", 4},
        {R"({"blankMinutes": 6})", "blankMinutes", 6},
        {R"({"lockMinutes": "never"})", "lockMinutes", 0},
        {R"({"lockMinutes": 9})", "lockMinutes", 9},
    };
    bool byRename = false;
    for (const Change &c : changes) {
        SCOPED_TRACE(c.json);
        byRename = !byRename;
        writeSettings(c.json, byRename);
        EXPECT_TRUE(waitFor([&] { return detail().value("settings").toObject().value(c.key) == c.value; }, 1000))
            << QJsonDocument(detail()).toJson().toStdString();
    }
}

// The cycle goes on from the named saver to the next of the chosen ones.
TEST_F(DaemonTest, TheCycleSwitchesToTheNextChosenSaver)
{
    writeSettings(R"({"saver": "Patchwork", "cycleMinutes": 0.05})");
    startDaemon();
    EXPECT_EQ(run("drowsel-daemon", {"--activate"}).status, 0);
    EXPECT_TRUE(waitFor([&] { return status() == "active Patchwork"; }, 30000)) << status().toStdString();
    EXPECT_TRUE(waitFor([&] { return status() == "active Engine"; }, 30000)) << status().toStdString();
}

// "never" holds the saver off however long the session is idle; a shorter timeout written later starts it.
TEST_F(DaemonTest, ATimeoutOfNeverStartsNothingUntilTheSettingsChange)
{
    writeSettings(R"({"timeoutMinutes": 0, "saver": "Patchwork"})");
    moveThePointer();
    startDaemon();
    QThread::msleep(4000);
    EXPECT_EQ(status(), "inactive") << "the saver started with a timeout of never";
    writeSettings(R"({"timeoutMinutes": 0.01, "saver": "Patchwork"})");
    EXPECT_TRUE(waitFor([&] { return status() == "active Patchwork"; }, 30000)) << status().toStdString();
}

// The session's X server going away ends the daemon: it would otherwise stay behind watching nothing.
TEST_F(DaemonTest, TheDaemonEndsWhenItsDisplayCloses)
{
    startDaemon(QProcess::SeparateChannels);
    m_xvfb.terminate();
    ASSERT_TRUE(m_xvfb.waitForFinished(10000));
    ASSERT_TRUE(m_daemon.waitForFinished(10000)) << "the daemon outlived its display";
    EXPECT_EQ(m_daemon.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_daemon.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(m_daemon.readAllStandardError()).endsWith("drowsel-daemon: the X display closed; ending\n"));
}

// A bad value is one line in the log and in the detail; the default is used.
TEST_F(DaemonTest, ABadSettingIsOneLineAndTheDefaultIsUsed)
{
    writeSettings(R"({"saver": "Patchwrok", "timeoutMinutes": -2})");
    startDaemon(QProcess::SeparateChannels);
    const QStringList lines = {
        "timeoutMinutes: -2 is negative (0 or \"never\" means never); using 10",
        "saver: no saver is named \"Patchwrok\" (did you mean \"Patchwork\"?); using \"Clock\""};
    QJsonObject d = detail();
    EXPECT_EQ(d.value("problems").toArray(), QJsonArray::fromStringList(lines));
    EXPECT_EQ(d.value("settings").toObject().value("timeoutMinutes").toDouble(), 10);
    EXPECT_EQ(d.value("settings").toObject().value("saver").toString(), "");
    EXPECT_EQ(d.value("idleSource").toString(), "X11 screen-saver extension");
    EXPECT_EQ(run("drowsel-daemon", {"--exit"}).status, 0);
    ASSERT_TRUE(m_daemon.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(m_daemon.readAllStandardError()).trimmed(),
              "drowsel-daemon: " + lines[0] + "\ndrowsel-daemon: " + lines[1]);
}

// The monitor goes off the blank time after the saver started, and on again when the saver ends.
TEST_F(DaemonTest, TheMonitorIsTurnedOffAfterTheBlankTimeAndOnWhenTheUserReturns)
{
    auto monitor = [&] {
        const QString q = run("xset", {"q"}).out;
        return q.contains("Monitor is Off") ? "off" : q.contains("Monitor is On") ? "on" : "unknown";
    };
    writeSettings(R"({"saver": "Patchwork", "blankMinutes": 0.02})");
    startDaemon();
    if (!detail().value("blankAvailable").toBool())
        GTEST_SKIP() << "this X server has no power management (DPMS)";
    for (bool byInput : {false, true}) {
        SCOPED_TRACE(byInput ? "input" : "deactivate");
        EXPECT_EQ(monitor(), std::string("on"));
        EXPECT_EQ(run("drowsel-daemon", {"--activate"}).status, 0);
        EXPECT_TRUE(waitFor([&] { return monitor() == std::string("off"); }, 20000)) << monitor();
        if (byInput)
            moveThePointer();
        else
            EXPECT_EQ(run("drowsel-daemon", {"--deactivate"}).status, 0);
        EXPECT_TRUE(waitFor([&] { return monitor() == std::string("on"); }, 5000)) << monitor();
        EXPECT_TRUE(waitFor([&] { return status() == "inactive"; }, 5000)) << status().toStdString();
    }
}

// On a display without power management, the blank time gives one line, once, and the saver goes on.
TEST_F(DaemonTest, WithoutPowerManagementTheBlankTimeIsOneLine)
{
    writeSettings(R"({"saver": "Patchwork", "blankMinutes": 0.01})");
    startDaemon(QProcess::SeparateChannels);
    if (detail().value("blankAvailable").toBool())
        GTEST_SKIP() << "this X server has power management (DPMS)";
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(run("drowsel-daemon", {"--activate"}).status, 0);
        EXPECT_TRUE(waitFor([&] { return status() == "active Patchwork"; }, 30000)) << status().toStdString();
        QThread::msleep(1500);
        EXPECT_EQ(status(), "active Patchwork");
        EXPECT_FALSE(detail().value("blanked").toBool());
        EXPECT_EQ(run("drowsel-daemon", {"--deactivate"}).status, 0);
    }
    EXPECT_EQ(run("drowsel-daemon", {"--exit"}).status, 0);
    ASSERT_TRUE(m_daemon.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(m_daemon.readAllStandardError()).trimmed(),
              "drowsel-daemon: cannot turn the monitor off: the display has no power management (DPMS)");
}

// The lock is said to be on only once the session says so: a loginctl that fails gives "failed" with its words,
// in one line of the log, and never "locked"; a logind whose LockedHint turns true gives "locked"; a logind
// that never says so within the wait gives "failed"; no logind session at all gives "unconfirmed".
TEST_F(DaemonTest, TheLockIsReportedOnlyWhenTheSessionSaysItLocked)
{
    struct Case {
        const char *name;
        const char *loginctl; // the stand-in's script body
        bool logind;
        bool lockedHint;
        const char *lock;
        const char *log; // the daemon's one line about it, empty for none
    };
    const Case cases[] = {
        {"loginctl fails", "echo 'Failed to issue method call: \033[1mNo session\342\200\256' >&2; exit 1", true, true,
         "failed", "drowsel-daemon: cannot lock the session: loginctl lock-session failed (exit status 1): Failed to "
                   "issue method call: [1mNo session; the screen is not locked"},
        {"locked", "exit 0", true, true, "locked", ""},
        {"nothing locks", "exit 0", true, false, "failed",
         "drowsel-daemon: cannot lock the session: no screen locker answered within 5 s; the screen is not locked"},
        {"no logind", "exit 0", false, false, "unconfirmed",
         "drowsel-daemon: asked the session to lock, but nothing in this session can tell whether it locked (logind "
         "knows no session for it, and the desktop has no screen-saver interface)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tools;
        QFile script(tools.path() + "/loginctl");
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QByteArray("#!/bin/sh\necho \"$*\" >> '") + QFile::encodeName(tools.path()) + "/calls'\n" + c.loginctl + "\n");
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        m_env.insert("PATH", tools.path() + ":" + QProcessEnvironment::systemEnvironment().value("PATH"));
        std::unique_ptr<daemon_test::FakeService> logind;
        if (c.logind)
            logind = std::make_unique<daemon_test::FakeService>(
                m_systemAddress, "org.freedesktop.login1", "/org/freedesktop/login1",
                [&c, &tools](const QDBusMessage &m) {
                    if (m.member().startsWith("GetSession"))
                        return QVariantList{QVariant::fromValue(QDBusObjectPath("/org/freedesktop/login1/session/c1"))};
                    // LockedHint: true once loginctl has asked, as a locker that answers sets it.
                    const bool asked = QFile::exists(tools.path() + "/calls");
                    return QVariantList{QVariant::fromValue(QDBusVariant(c.lockedHint && asked))};
                });
        writeSettings(R"({"saver": "Patchwork", "lockMinutes": "start"})");
        startDaemon(QProcess::SeparateChannels);
        EXPECT_EQ(run("drowsel-daemon", {"--activate"}).status, 0);
        QElapsedTimer clock;
        clock.start();
        bool everLocked = false;
        while (clock.elapsed() < 9000) {
            const QJsonObject d = detail();
            everLocked = everLocked || d.value("locked").toBool();
            if (d.value("lock").toString() == c.lock)
                break;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(50);
        }
        const QJsonObject d = detail();
        EXPECT_EQ(d.value("lock").toString(), c.lock) << QJsonDocument(d).toJson().toStdString();
        EXPECT_EQ(d.value("locked").toBool(), QString(c.lock) == "locked");
        EXPECT_EQ(everLocked, QString(c.lock) == "locked") << "said locked when it was not";
        EXPECT_EQ(run("drowsel-daemon", {"--exit"}).status, 0);
        ASSERT_TRUE(m_daemon.waitForFinished(10000));
        // What it said of the lock (a saver's own trouble on a busy machine is not this test's).
        const QString log = QString::fromUtf8(m_daemon.readAllStandardError());
        QStringList lockLines;
        for (const QString &line : log.split('\n', Qt::SkipEmptyParts))
            if (line.contains("lock"))
                lockLines << line;
        EXPECT_EQ(lockLines.join('\n'), c.log) << log.toStdString();
    }
}

} // namespace
