// What the daemon reads and what it says: the saver chosen on the Savers tab is the one it runs; files that are
// not plain files are refused without blocking; a settings file gone bad leaves the last good settings; a
// settings folder removed and made again is followed; names other programs give are shown safely.
#include "tests/daemon/DaemonTest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using daemon_test::DaemonTest;
using daemon_test::Result;
using daemon_test::waitFor;

class DaemonFilesTest : public DaemonTest {
protected:
    QString configFile(const QString &domain) const { return m_config.path() + "/drowsel/" + domain + ".json"; }

    void writeFile(const QString &domain, const QByteArray &json)
    {
        QFile f(configFile(domain));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(json);
    }

    QJsonValue setting(const char *key) { return detail().value("settings").toObject().value(key); }
};

// The saver picked on the Savers tab runs, whatever an older file's own `saver` says; "random" picks among the
// ticked savers instead.
TEST_F(DaemonFilesTest, TheDaemonRunsTheSaverChosenOnTheSaversTab)
{
    writeSettings(R"({"saver": "Engine"})");
    writeFile("org.drowsel.settings", R"({"selectedSaver": "Patchwork"})");
    startDaemon();
    struct Step {
        const char *settings;
        const char *daemon;
        const char *runs;
    };
    const Step steps[] = {
        {R"({"selectedSaver": "Patchwork"})", R"({"saver": "Engine"})", "active Patchwork"},
        {R"({"selectedSaver": "Engine"})", R"({"saver": "Patchwork"})", "active Engine"},
        {R"({"selectedSaver": "Engine"})", R"({"random": true, "savers": "Patchwork"})", "active Patchwork"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(std::string(s.settings) + " " + s.daemon);
        writeFile("org.drowsel.settings", s.settings);
        writeSettings(s.daemon);
        QThread::msleep(300);
        EXPECT_EQ(run("drowsel-daemon", {"--activate"}).status, 0);
        EXPECT_TRUE(waitFor([&] { return status() == s.runs; }, 30000)) << status().toStdString();
        EXPECT_EQ(run("drowsel-daemon", {"--deactivate"}).status, 0);
        EXPECT_TRUE(waitFor([&] { return status() == "inactive"; }, 5000)) << status().toStdString();
    }
}

// A FIFO in place of each file the daemon and the saver read: one line naming it, and no one waits on it.
TEST_F(DaemonFilesTest, AFifoInPlaceOfAFileReadIsOneLineAndBlocksNothing)
{
    struct Case {
        const char *domain;
        const char *line;
    };
    const Case cases[] = {
        {"org.drowsel.daemon", "drowsel-daemon: the settings file cannot be used: %1: not a plain file (a FIFO); "
                               "using the defaults"},
        {"org.drowsel.settings", "warning: cannot read preferences file %1: not a plain file (a FIFO); using "
                                 "defaults, and it will not be saved over"},
        {"org.drowsel.runner", "warning: cannot read preferences file %1: not a plain file (a FIFO); using "
                               "defaults, and it will not be saved over"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.domain);
        const QString path = configFile(c.domain);
        QFile::remove(configFile("org.drowsel.daemon"));
        ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // startDaemon waits a bounded time for the daemon to answer.
        startDaemon(QProcess::SeparateChannels);
        EXPECT_EQ(run("drowsel-daemon", {"--exit"}).status, 0);
        ASSERT_TRUE(m_daemon.waitForFinished(10000));
        EXPECT_EQ(QString::fromUtf8(m_daemon.readAllStandardError()).trimmed(), QString(c.line).arg(path));
        QFile::remove(path);
    }
    // A saver's own preferences.
    const QString saverPrefs = configFile("org.drowsel.Patchwork");
    ASSERT_EQ(mkfifo(QFile::encodeName(saverPrefs).constData(), 0600), 0);
    Result r = run("drowsel", {"Patchwork", "--frames", "1", "--size", "32x24", "--output", m_config.path() + "/f.png"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString("warning: cannot read preferences file %1: not a plain file (a FIFO); using defaults, and "
                             "it will not be saved over")
                         .arg(saverPrefs));
}

// A settings file gone bad keeps the last good values in force, says so once, and a good file is read again.
TEST_F(DaemonFilesTest, ABadSettingsFileKeepsTheLastGoodSettings)
{
    writeSettings(R"({"timeoutMinutes": 12, "lockMinutes": 3})");
    startDaemon(QProcess::SeparateChannels);
    ASSERT_EQ(setting("timeoutMinutes").toDouble(), 12);
    const QString path = configFile("org.drowsel.daemon");
    struct Bad {
        const char *what;
        QByteArray bytes; // empty: a folder in the file's place
        const char *says;
    };
    QByteArray random(4096, 0);
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) % 251);
    const Bad bads[] = {
        {"cut off", R"({"timeoutMinutes": 1)", "is not valid"},
        {"random bytes", random, "is not valid"},
        {"deep", QByteArray(200000, '[') + QByteArray(200000, ']'), "is not valid"},
        {"folder", QByteArray(), "not a plain file (a folder)"},
    };
    int good = 20;
    for (const Bad &b : bads) {
        SCOPED_TRACE(b.what);
        if (b.bytes.isEmpty()) {
            QFile::remove(path);
            ASSERT_TRUE(QDir().mkpath(path));
        } else {
            writeSettings(b.bytes, true);
        }
        ASSERT_TRUE(waitFor([&] {
            const QJsonArray problems = detail().value("problems").toArray();
            return !problems.isEmpty() && problems.first().toString().contains(b.says);
        }, 3000)) << QJsonDocument(detail()).toJson().toStdString();
        const QString line = detail().value("problems").toArray().first().toString();
        EXPECT_TRUE(line.startsWith("the settings file cannot be used: ")) << line.toStdString();
        EXPECT_TRUE(line.endsWith("; keeping the last good settings")) << line.toStdString();
        EXPECT_EQ(setting("timeoutMinutes").toDouble(), good == 20 ? 12 : good - 1);
        EXPECT_EQ(setting("lockMinutes").toDouble(), 3);
        if (b.bytes.isEmpty()) {
            ASSERT_TRUE(QDir(path).removeRecursively());
        }
        // A good file again is read at once.
        writeSettings(QString(R"({"timeoutMinutes": %1, "lockMinutes": 3})").arg(good).toUtf8(), true);
        EXPECT_TRUE(waitFor([&] { return setting("timeoutMinutes").toDouble() == good; }, 3000));
        EXPECT_TRUE(detail().value("problems").toArray().isEmpty());
        ++good;
    }
    EXPECT_EQ(run("drowsel-daemon", {"--exit"}).status, 0);
    ASSERT_TRUE(m_daemon.waitForFinished(10000));
    const QStringList log = QString::fromUtf8(m_daemon.readAllStandardError()).trimmed().split('\n');
    EXPECT_EQ(log.size(), 4) << log.join('\n').toStdString();
}

// The settings folder removed and made again: the daemon follows the new file without being told.
TEST_F(DaemonFilesTest, ASettingsFolderRemovedAndMadeAgainIsFollowed)
{
    writeSettings(R"({"timeoutMinutes": 12})");
    startDaemon();
    ASSERT_EQ(setting("timeoutMinutes").toDouble(), 12);
    for (int again = 0; again < 2; ++again) {
        ASSERT_TRUE(QDir(m_config.path() + "/drowsel").removeRecursively());
        QThread::msleep(300);
        ASSERT_TRUE(QDir().mkpath(m_config.path() + "/drowsel"));
        QThread::msleep(300);
        writeSettings(QString(R"({"timeoutMinutes": %1})").arg(7 + again).toUtf8());
        EXPECT_TRUE(waitFor([&] { return setting("timeoutMinutes").toDouble() == 7 + again; }, 3000))
            << QJsonDocument(detail()).toJson().toStdString();
    }
}

// An application's name turns no text around, and a name of a megabyte costs no more than a short one.
TEST_F(DaemonFilesTest, NamesOtherProgramsGiveAreShownSafely)
{
    startDaemon();
    QDBusConnection client = QDBusConnection::connectToBus(m_address, "client");
    for (const QString &name : {QString("\u202Eevil\u0007 \u2066name\n"), QString(1 << 20, 'x')}) {
        QDBusMessage inhibit = screenSaverCall("Inhibit");
        inhibit << name << QString("reason");
        ASSERT_EQ(client.call(inhibit).type(), QDBusMessage::ReplyMessage);
    }
    const QJsonArray names = detail().value("inhibitors").toArray();
    ASSERT_EQ(names.size(), 2);
    QStringList shown{names[0].toString(), names[1].toString()};
    shown.sort();
    EXPECT_EQ(shown[0], "evil name");
    EXPECT_EQ(shown[1], QString(63, 'x') + QChar(0x2026));
    QDBusConnection c = QDBusConnection::connectToBus(m_address, "detail");
    QDBusReply<QString> reply = c.call(QDBusMessage::createMethodCall("org.drowsel.Daemon", "/org/drowsel/Daemon",
                                                                       "org.drowsel.Daemon", "StatusDetail"));
    EXPECT_LT(reply.value().size(), 4096);
    QDBusConnection::disconnectFromBus("client");
}

} // namespace
