// No frames while no one can see them: the daemon stops its saver while it has turned the monitor off or the
// monitor is off for another reason, lets it go on once the monitor is on, and on battery only blanks the
// screen. The daemon runs in this process, with monitors whose power the test switches, against the fixture's
// X server and a stand-in UPower on the fixture's own system bus.
#include "platform/UserDefaults.h"
#include "runner/DaemonSettings.h"
#include "runner/IdleDaemon.h"
#include "tests/daemon/DaemonTest.h"

#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using daemon_test::DaemonTest;
using daemon_test::FakeService;
using daemon_test::waitFor;

// Monitors the test turns off and on, as the display server's power management would.
class SwitchedPower : public ScreenPower {
public:
    SwitchedPower() : ScreenPower(nullptr) {}
    bool available() const override { return true; }
    bool turnOff() override { return off = true; }
    void turnOn() override { off = false; }
    bool isOff() const override { return off || offElsewhere; }
    bool off = false;
    bool offElsewhere = false;
};

struct ProcessState {
    char state = 0;
    long long cpuTicks = -1;
};

ProcessState stateOf(qint64 pid)
{
    QFile f(QString("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = f.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    // After the name: state, then utime and stime as the 12th and 13th fields.
    return {fields.value(0).isEmpty() ? char(0) : fields[0][0], fields.value(11).toLongLong() + fields.value(12).toLongLong()};
}

// This process's child that runs a saver full screen, or 0.
qint64 saverChild()
{
    for (const QString &task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f("/proc/self/task/" + task + "/children");
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &pid : f.readAll().split(' ')) {
            QFile cmd("/proc/" + pid.trimmed() + "/cmdline");
            if (!pid.trimmed().isEmpty() && cmd.open(QIODevice::ReadOnly) && cmd.readAll().contains("--fullscreen"))
                return pid.trimmed().toLongLong();
        }
    }
    return 0;
}

class PowerTest : public DaemonTest {
protected:
    void SetUp() override
    {
        DaemonTest::SetUp();
        m_oldDisplay = qgetenv("DISPLAY");
        // The saver the daemon starts goes to the fixture's server.
        qputenv("DISPLAY", m_env.value("DISPLAY").toUtf8());
        qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
        m_system = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_systemAddress, "power-system"));
    }
    void TearDown() override
    {
        m_daemonHere.reset();
        m_system.reset();
        QDBusConnection::disconnectFromBus("power-system");
        for (const char *key : {"blankMinutes", "onBattery"})
            UserDefaults::forDomain(DaemonSettings::kDomain).removeObject(key);
        UserDefaults::forDomain(DaemonSettings::kChoiceDomain).removeObject(DaemonSettings::kChoiceKey);
        qputenv("DISPLAY", m_oldDisplay);
        DaemonTest::TearDown();
    }

    IdleDaemon &start(const QVariantMap &settings)
    {
        UserDefaults::forDomain(DaemonSettings::kDomain).setObjects(settings);
        UserDefaults::forDomain(DaemonSettings::kChoiceDomain).setObject(DaemonSettings::kChoiceKey, m_saver);
        auto power = std::make_unique<SwitchedPower>();
        m_power = power.get();
        m_daemonHere = std::make_unique<IdleDaemon>(kBinDir + "/drowsel", kBinDir,
                                                    std::make_unique<NoIdleSource>(QString()), std::move(power), *m_system);
        return *m_daemonHere;
    }

    QJsonObject detailHere() { return QJsonDocument::fromJson(m_daemonHere->statusDetail().toUtf8()).object(); }

    // The saver draws: its CPU time grows over a second (Engine's frames, drawn by software OpenGL, show there).
    static bool drawing(qint64 pid)
    {
        const long long before = stateOf(pid).cpuTicks;
        waitFor([] { return false; }, 1000);
        return stateOf(pid).cpuTicks > before;
    }

    const QString kBinDir = QStringLiteral(DROWSEL_BIN_DIR);
    QByteArray m_oldDisplay;
    std::unique_ptr<QDBusConnection> m_system;
    std::unique_ptr<IdleDaemon> m_daemonHere;
    SwitchedPower *m_power = nullptr;
    QString m_saver = "Engine";
};

TEST_F(PowerTest, NoFramesAreDrawnWhileTheMonitorIsOff)
{
    for (bool byBlankTime : {true, false}) {
        SCOPED_TRACE(byBlankTime ? "the blank time" : "off elsewhere");
        IdleDaemon &d = start({{"blankMinutes", byBlankTime ? 0.1 : 0.0}});
        d.activate();
        ASSERT_TRUE(waitFor([&] { return d.status() == "active Engine"; }, 30000)) << d.status().toStdString();
        const qint64 saver = saverChild();
        ASSERT_GT(saver, 0);
        EXPECT_TRUE(drawing(saver));
        if (!byBlankTime)
            m_power->offElsewhere = true;
        ASSERT_TRUE(waitFor([&] { return m_power->isOff(); }, 15000));
        // Within a second of the monitor going off, the saver stops and costs nothing.
        EXPECT_TRUE(waitFor([&] { return stateOf(saver).state == 'T'; }, 1000)) << stateOf(saver).state;
        EXPECT_FALSE(drawing(saver));
        EXPECT_FALSE(detailHere().value("drawing").toBool());
        // A stopped saver is not taken for a hung one.
        waitFor([] { return false; }, IdleDaemon::kHangMs + 500);
        EXPECT_EQ(d.status(), "active Engine");
        if (!byBlankTime) {
            m_power->offElsewhere = false;
            EXPECT_TRUE(waitFor([&] { return stateOf(saver).state != 'T'; }, 1000));
            EXPECT_TRUE(drawing(saver)) << "the saver did not draw again once the monitor was on";
        }
        d.deactivate();
        EXPECT_FALSE(m_power->off);
        EXPECT_TRUE(waitFor([&] { return stateOf(saver).state == 0 || stateOf(saver).state == 'Z'; }, 5000))
            << "a stopped saver was left behind";
        m_daemonHere.reset();
    }
}

// On battery (UPower's OnBattery, here a stand-in) the screen is only turned off, unless the settings say to run
// the saver.
TEST_F(PowerTest, OnBatteryTheScreenIsOnlyBlankedUnlessTheSettingsSayOtherwise)
{
    FakeService upower(m_systemAddress, "org.freedesktop.UPower", "/org/freedesktop/UPower",
                       [](const QDBusMessage &) { return QVariantList{QVariant::fromValue(QDBusVariant(true))}; });
    for (const char *onBattery : {"", "saver"}) {
        SCOPED_TRACE(onBattery);
        QVariantMap settings;
        if (*onBattery)
            settings.insert("onBattery", onBattery);
        IdleDaemon &d = start(settings);
        ASSERT_TRUE(waitFor([&] { return detailHere().value("onBattery").toBool(); }, 5000)) << "UPower was not asked";
        d.activate();
        if (*onBattery) {
            EXPECT_TRUE(waitFor([&] { return d.status() == "active Engine"; }, 30000)) << d.status().toStdString();
            EXPECT_FALSE(m_power->off);
        } else {
            EXPECT_EQ(d.status(), "active (screen blanked)");
            EXPECT_TRUE(m_power->off);
            waitFor([] { return false; }, 1000);
            EXPECT_EQ(saverChild(), 0) << "a saver runs on battery";
        }
        d.deactivate();
        EXPECT_FALSE(m_power->off);
        m_daemonHere.reset();
        UserDefaults::forDomain(DaemonSettings::kDomain).removeObject("onBattery");
    }
}

} // namespace
