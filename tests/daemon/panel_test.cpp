// The daemon's panel of the settings window against a private session bus and X server: on/off writes the
// autostart entry and starts or ends a daemon; values changed in it reach the running daemon; it shows what the
// daemon is doing and what is wrong with the settings.
#include "runner/Autostart.h"
#include "runner/DaemonPanel.h"

#include "platform/UserDefaults.h"
#include "tests/daemon/DaemonTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

const char kService[] = "org.drowsel.Daemon";

using daemon_test::firstLine;
using daemon_test::waitFor;

// This suite's private bus. A connection of its own: the process's session bus may have been reached, and kept,
// before the suite set its address (a window shown by an earlier test connects to it).
QDBusConnection bus()
{
    // Each call asks Qt for the connection named "panel-test". Qt returns the existing connection
    // under that name if there is one, so every helper shares one connection to the suite's bus
    // until TearDownTestSuite drops it by name.
    return QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), "panel-test");
}

// True once some client owns the daemon's name on the private bus. The daemon starts and ends
// asynchronously, so callers poll this through waitFor instead of checking it once.
bool daemonRunning()
{
    return bus().interface()->isServiceRegistered(kService);
}

QJsonObject daemonSettings()
{
    // StatusDetail answers with JSON text, and kService doubles as the interface name on the
    // /org/drowsel/Daemon object.
    QDBusReply<QString> reply = bus().call(
        QDBusMessage::createMethodCall(kService, "/org/drowsel/Daemon", kService, "StatusDetail"));
    // If the call fails, the reply value is an empty string, fromJson yields a null document, and
    // the result is an empty object. The settings test relies on this when it polls until the
    // object is non-empty.
    return QJsonDocument::fromJson(reply.value().toUtf8()).object().value("settings").toObject();
}

// One private X server and session bus for the whole suite: this process joins the bus once.
class DaemonPanelTest : public testing::Test {
protected:
    // Both servers must be up before the environment is set, and the environment must be set
    // before any test builds a panel. A daemon the panel spawns inherits DISPLAY, the bus address
    // and the other variables at the moment it starts.
    static void SetUpTestSuite()
    {
        s_xvfb = new QProcess;
        // With -displayfd 1, Xvfb picks a free display and writes its number on stdout, which
        // firstLine reads. With -noreset, the server does not reset each time its last client
        // leaves between tests.
        s_xvfb->start("Xvfb", {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset"});
        const QString display = firstLine(*s_xvfb);
        s_bus = new QProcess;
        // With --nofork, dbus-daemon stays this QProcess's own child, so terminate() in
        // TearDownTestSuite reaches it. With --print-address=1, the address arrives on stdout for
        // firstLine.
        s_bus->start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        const QString address = firstLine(*s_bus);
        s_systemDirs = new QTemporaryDir;
        // What the daemon the panel starts inherits, besides this process's fresh preferences folder.
        qputenv("DISPLAY", (":" + display).toUtf8());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        // System autostart entries are looked up only in this empty temporary folder, so only an
        // entry a test writes there can affect whether the daemon counts as on.
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(s_systemDirs->path()));
        // The built binaries come first on PATH, so "drowsel-daemon" in an autostart entry
        // resolves to them.
        qputenv("PATH", QByteArray(DROWSEL_BIN_DIR) + ":" + qgetenv("PATH"));
        qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    }

    static void TearDownTestSuite()
    {
        // The named connection is dropped before the bus process is killed.
        QDBusConnection::disconnectFromBus("panel-test");
        for (QProcess *p : {s_bus, s_xvfb}) {
            p->terminate();
            p->waitForFinished(5000);
            delete p;
        }
        delete s_systemDirs;
    }

    // Every daemon key the panel edits, the Savers tab's choice and the user's autostart entry are
    // cleared. Each test therefore starts with defaults and the daemon off.
    void SetUp() override
    {
        ASSERT_TRUE(bus().isConnected());
        for (const char *key : {"timeoutMinutes", "saver", "random", "savers", "cycleMinutes", "blankMinutes",
                                "lockMinutes", "onBattery"})
            UserDefaults::forDomain("org.drowsel.daemon").removeObject(key);
        UserDefaults::forDomain("org.drowsel.settings").removeObject("selectedSaver");
        QFile::remove(autostartPath());
    }

    void TearDown() override
    {
        // Exit asks the daemon to quit. Waiting for its name to vanish keeps a daemon from one
        // test from answering the next one's calls.
        if (daemonRunning())
            bus().call(
                QDBusMessage::createMethodCall(kService, "/org/drowsel/Daemon", kService, "Exit"));
        EXPECT_TRUE(waitFor([] { return !daemonRunning(); }, 10000)) << "a daemon was left running";
    }

    static QString autostartText()
    {
        QFile f(autostartPath());
        // A missing entry reads as an empty string, so contains() checks simply fail.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // The installed savers handed to each panel. Their order sets the chosen-savers list rows, so
    // item(0) is "Engine" and item(1) is "Patchwork".
    const QStringList m_names{"Engine", "Patchwork"};
    static QProcess *s_xvfb, *s_bus;
    static QTemporaryDir *s_systemDirs;
};

QProcess *DaemonPanelTest::s_xvfb = nullptr;
QProcess *DaemonPanelTest::s_bus = nullptr;
QTemporaryDir *DaemonPanelTest::s_systemDirs = nullptr;

TEST_F(DaemonPanelTest, OnAndOffWriteTheAutostartEntryAndStartOrEndTheDaemon)
{
    DaemonPanel panel(m_names, nullptr, bus());
    auto *on = panel.findChild<QCheckBox *>("daemonOn");
    auto *status = panel.findChild<QLabel *>("status");
    ASSERT_TRUE(on && status);
    EXPECT_FALSE(on->isChecked());
    EXPECT_EQ(status->text(), "Not running");

    // Turning on must write the user's entry synchronously, since autostartEnabled is checked at
    // once. Starting the daemon can take up to 20 seconds.
    on->click();
    EXPECT_TRUE(autostartEnabled());
    EXPECT_TRUE(autostartText().contains("Exec=drowsel-daemon")) << autostartText().toStdString();
    ASSERT_TRUE(waitFor(daemonRunning, 20000)) << "no daemon was started";
    // Every running status ends with this source note, joined by a middle dot (U+00B7).
    const QString idle = " \u00b7 idle time from the X server";
    EXPECT_TRUE(waitFor([&] { return status->text() == "Waiting for the computer to be idle" + idle; }, 3000))
        << status->text().toStdString();

    {
        // A second named connection plays another program asking for an inhibit with an
        // application name and a reason. The status then names that application.
        QDBusConnection firefox = QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), "firefox");
        QDBusMessage inhibit = QDBusMessage::createMethodCall("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                                              "org.freedesktop.ScreenSaver", "Inhibit");
        inhibit << QString("Firefox") << QString("playing a video");
        // A non-reply, such as an error because nobody serves the ScreenSaver interface, fails the
        // test here, before the status is awaited.
        ASSERT_EQ(firefox.call(inhibit).type(), QDBusMessage::ReplyMessage);
        EXPECT_TRUE(waitFor([&] { return status->text() == "Held off by Firefox" + idle; }, 3000))
            << status->text().toStdString();
    }
    // The braces end the QDBusConnection copy before its name is dropped here.
    QDBusConnection::disconnectFromBus("firefox");

    // Turning off keeps the entry but marks it Hidden=true, and ends the running daemon.
    on->click();
    EXPECT_FALSE(autostartEnabled());
    EXPECT_TRUE(autostartText().contains("\nHidden=true\n")) << autostartText().toStdString();
    EXPECT_TRUE(waitFor([] { return !daemonRunning(); }, 10000)) << "the daemon was not ended";
    EXPECT_TRUE(waitFor([&] { return status->text() == "Not running"; }, 3000)) << status->text().toStdString();
}

// Where the desktop runs its own saver, the system's entry leaves the session to it: the panel shows Drowsel
// off, says why, and turning it on writes the user's entry, which runs the daemon there too.
TEST_F(DaemonPanelTest, WhereTheDesktopRunsItsOwnSaverItIsOffUntilTurnedOn)
{
    // This is the system entry, placed under the folder XDG_CONFIG_DIRS names. Its
    // --unless-desktop-saver flag is what makes the panel's state depend on the desktop.
    const QString system = s_systemDirs->path() + "/autostart/drowsel-daemon.desktop";
    QDir().mkpath(QFileInfo(system).absolutePath());
    QFile entry(system);
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nExec=drowsel-daemon --unless-desktop-saver\n");
    entry.close();
    for (bool gnome : {false, true}) {
        SCOPED_TRACE(gnome ? "GNOME" : "no desktop saver");
        std::unique_ptr<daemon_test::FakeService> saver;
        if (gnome)
            saver = std::make_unique<daemon_test::FakeService>(
                qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), "org.gnome.ScreenSaver", "/",
                [](const QDBusMessage &) { return QVariantList(); });
        DaemonPanel panel(m_names, nullptr, bus());
        auto *on = panel.findChild<QCheckBox *>("daemonOn");
        auto *note = panel.findChild<QLabel *>("desktopNote");
        ASSERT_TRUE(on && note);
        EXPECT_EQ(on->isChecked(), !gnome);
        EXPECT_EQ(note->isVisibleTo(&panel), gnome);
        if (!gnome)
            continue;
        EXPECT_TRUE(note->text().startsWith("GNOME runs its own screen saver")) << note->text().toStdString();
        // Turning on here writes a user entry whose Exec has no flag. It hides the note and starts
        // a daemon despite the desktop saver.
        on->click();
        EXPECT_FALSE(note->isVisibleTo(&panel));
        EXPECT_TRUE(autostartText().contains("\nExec=drowsel-daemon\n")) << autostartText().toStdString();
        EXPECT_TRUE(waitFor(daemonRunning, 20000)) << "no daemon was started";
    }
    // The temporary folder is shared by the whole suite, so the system entry is removed for later
    // tests.
    QFile::remove(system);
}

TEST_F(DaemonPanelTest, ValuesChangedInThePanelReachTheRunningDaemonWithinASecond)
{
    DaemonPanel panel(m_names, nullptr, bus());
    panel.findChild<QCheckBox *>("daemonOn")->click();
    ASSERT_TRUE(waitFor(daemonRunning, 20000)) << "no daemon was started";
    // The daemon can own its name before it answers StatusDetail with settings, so the loop waits
    // for a non-empty object.
    ASSERT_TRUE(waitFor([] { return !daemonSettings().isEmpty(); }, 5000));

    struct Change {
        std::function<void()> make;
        const char *key;
        QJsonValue value;
    };
    auto box = [&](const char *name) { return panel.findChild<QSpinBox *>(name); };
    // The steps build on one another. Unchecking item 0, "Engine", leaves "Patchwork" as savers.
    // lockWhen index 1 stores "start", and index 2 stores the lock box's minutes, 1 at that point,
    // before the box sets 5. Index 0 stores 0, meaning never.
    const Change changes[] = {
        {[&] { box("timeout")->setValue(7); }, "timeoutMinutes", 7},
        {[&] { box("timeout")->setValue(0); }, "timeoutMinutes", 0},
        {[&] { panel.findChild<QRadioButton *>("random")->click(); }, "random", true},
        {[&] { panel.findChild<QRadioButton *>("chosenSaver")->click(); }, "random", false},
        {[&] { panel.findChild<QListWidget *>("chosenSavers")->item(0)->setCheckState(Qt::Unchecked); }, "savers",
         "Patchwork"},
        {[&] { box("cycle")->setValue(3); }, "cycleMinutes", 3},
        {[&] { box("blank")->setValue(4); }, "blankMinutes", 4},
        {[&] { panel.findChild<QComboBox *>("lockWhen")->setCurrentIndex(1); }, "lockMinutes", "start"},
        {[&] { panel.findChild<QComboBox *>("lockWhen")->setCurrentIndex(2); }, "lockMinutes", 1},
        {[&] { box("lock")->setValue(5); }, "lockMinutes", 5},
        {[&] { panel.findChild<QComboBox *>("lockWhen")->setCurrentIndex(0); }, "lockMinutes", 0},
        {[&] { panel.findChild<QComboBox *>("onBattery")->setCurrentIndex(1); }, "onBattery", "saver"},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.key);
        c.make();
        // The one-second limit on each step is the latency named in the test's title.
        EXPECT_TRUE(waitFor([&] { return daemonSettings().value(c.key) == c.value; }, 1000))
            << QJsonDocument(daemonSettings()).toJson().toStdString();
    }
}

TEST_F(DaemonPanelTest, ItShowsTheStoredValuesAndTheirProblems)
{
    UserDefaults &d = UserDefaults::forDomain("org.drowsel.daemon");
    // Four stored values: a fraction below one minute, a misspelt boolean, "never", and one valid
    // saver name.
    d.setObjects({{"timeoutMinutes", 0.05}, {"random", "Patchwrok"}, {"lockMinutes", "never"}, {"savers", "Patchwork"}});
    DaemonPanel panel(m_names, nullptr, bus());
    // 0.05 minutes is shown as 1 rather than 0, since 0 in this box reads "Never".
    EXPECT_EQ(panel.findChild<QSpinBox *>("timeout")->value(), 1) << "a fraction of a minute is not never";
    EXPECT_EQ(panel.findChild<QComboBox *>("lockWhen")->currentText(), "Never");
    auto *chosen = panel.findChild<QListWidget *>("chosenSavers");
    EXPECT_EQ(chosen->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(chosen->item(1)->checkState(), Qt::Checked);
    // Only the misspelt boolean is reported. A fraction of a minute and "never" are both valid
    // settings.
    EXPECT_EQ(panel.findChild<QLabel *>("problems")->text(), "random: \"Patchwrok\" is not true or false; using false");
    // Showing the values wrote nothing.
    EXPECT_EQ(d.persistentObjectForKey("random").toString(), "Patchwrok");
    EXPECT_EQ(d.persistentObjectForKey("timeoutMinutes").toDouble(), 0.05);
}

// The saver the When Idle tab names is the Savers tab's choice, as it changes; an older file's own choice is
// moved there once. Times say their plurals and from when they count.
TEST_F(DaemonPanelTest, ItNamesTheSaversTabsChoiceAndSaysTimesInWords)
{
    // "saver" in the daemon's own domain is the older key. Building the panel moves it to the
    // settings domain's selectedSaver and deletes the old key, as the next checks show.
    UserDefaults::forDomain("org.drowsel.daemon").setObject("saver", "Patchwork");
    DaemonPanel panel(m_names, nullptr, bus());
    auto *chosen = panel.findChild<QRadioButton *>("chosenSaver");
    EXPECT_EQ(chosen->text(), "Patchwork, as chosen on the Savers tab");
    EXPECT_TRUE(chosen->isChecked());
    EXPECT_EQ(UserDefaults::forDomain("org.drowsel.settings").persistentObjectForKey("selectedSaver"), "Patchwork");
    EXPECT_FALSE(UserDefaults::forDomain("org.drowsel.daemon").persistentObjectForKey("saver").isValid());
    // A change written to the settings domain after the panel exists must reach the label without
    // rebuilding the panel.
    UserDefaults::forDomain("org.drowsel.settings").setObject("selectedSaver", "Engine");
    EXPECT_TRUE(waitFor([&] { return chosen->text() == "Engine, as chosen on the Savers tab"; }, 3000))
        << chosen->text().toStdString();

    auto *blank = panel.findChild<QSpinBox *>("blank");
    struct Words {
        QSpinBox *box;
        int value;
        const char *text;
    };
    const Words words[] = {
        {panel.findChild<QSpinBox *>("timeout"), 1, "1 minute without input"},
        {panel.findChild<QSpinBox *>("timeout"), 2, "2 minutes without input"},
        {panel.findChild<QSpinBox *>("timeout"), 0, "Never"},
        {blank, 1, "1 minute after the saver starts"},
        {blank, 5, "5 minutes after the saver starts"},
        {panel.findChild<QSpinBox *>("cycle"), 1, "1 minute"},
    };
    for (const Words &w : words) {
        w.box->setValue(w.value);
        // text() includes the box's suffix and its special text, so 0 on the timeout box reads
        // "Never" instead of a number.
        EXPECT_EQ(w.box->text(), w.text);
    }

    // A click on a saver's name ticks it, as one on its box does.
    panel.findChild<QRadioButton *>("random")->click();
    // The panel must be shown so the list lays out its rows. Before that, visualItemRect has no
    // real geometry.
    panel.show();
    auto *list = panel.findChild<QListWidget *>("chosenSavers");
    const QRect row = list->visualItemRect(list->item(0));
    // The point is 4 pixels inside the row's right end, on the name's side of the row rather than
    // on the check box at its start.
    const QPointF onTheName(row.right() - 4, row.center().y());
    // Item 0 starts checked, so the first click must uncheck it and the second must check it
    // again.
    for (Qt::CheckState after : {Qt::Unchecked, Qt::Checked}) {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // A press carries LeftButton in its buttons, while a release carries none, as a real
            // click would.
            QMouseEvent e(type, onTheName, list->viewport()->mapToGlobal(onTheName), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(list->viewport(), &e);
        }
        // The name is ticked once the list has handled the release.
        QCoreApplication::processEvents();
        EXPECT_EQ(list->item(0)->checkState(), after);
    }
}

} // namespace
