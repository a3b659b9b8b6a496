#pragma once

// The daemon under test in a private session: a private Xvfb, a private session bus and a fresh preferences
// folder; helpers to run the programs there, ask the daemon and wait.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVirtualObject>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace daemon_test {

inline const QString kBin = QStringLiteral(DROWSEL_BIN_DIR);

// The first line a process prints (empty after 10 s without one).
inline QString firstLine(QProcess &p)
{
    QElapsedTimer t;
    t.start();
    while (!p.canReadLine() && t.elapsed() < 10000)
        p.waitForReadyRead(200);
    return QString::fromUtf8(p.readLine()).trimmed();
}

// Waits for `done` while serving this process's events: its widgets' timers, and the services it offers on
// the bus (a desktop's, faked) answer meanwhile.
inline bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (done())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return done();
}

struct Result {
    int status = -1;
    QString out;
    QString err;
};

// A private Xvfb, a private session bus and a fresh preferences folder; the daemon under test runs in them.
class DaemonTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        m_xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset"});
        ASSERT_TRUE(m_xvfb.waitForStarted(10000));
        QString display = firstLine(m_xvfb);
        ASSERT_FALSE(display.isEmpty()) << "Xvfb did not say its display";
        m_bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        ASSERT_TRUE(m_bus.waitForStarted(10000));
        m_address = firstLine(m_bus);
        ASSERT_FALSE(m_address.isEmpty()) << "dbus-daemon did not say its address";
        // The system bus too is the test's own: logind and UPower there are stand-ins or absent, never the
        // machine's (a laptop on battery would otherwise change what the daemon does).
        m_systemBus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        ASSERT_TRUE(m_systemBus.waitForStarted(10000));
        m_systemAddress = firstLine(m_systemBus);
        ASSERT_FALSE(m_systemAddress.isEmpty()) << "dbus-daemon did not say its address";

        m_env = QProcessEnvironment::systemEnvironment();
        m_env.remove("QT_QPA_PLATFORM");
        m_env.insert("DISPLAY", ":" + display);
        m_env.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
        m_env.insert("DBUS_SYSTEM_BUS_ADDRESS", m_systemAddress);
        m_env.remove("XDG_SESSION_ID");
        m_env.insert("XDG_CONFIG_HOME", m_config.path());
        m_env.insert("LIBGL_ALWAYS_SOFTWARE", "1");
        QDir().mkpath(m_config.path() + "/drowsel");
    }

    void TearDown() override
    {
        QDBusConnection::disconnectFromBus("detail");
        for (QProcess *p : {&m_daemon, &m_bus, &m_systemBus, &m_xvfb}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }


    static QDBusMessage screenSaverCall(const char *method)
    {
        return QDBusMessage::createMethodCall("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                              "org.freedesktop.ScreenSaver", method);
    }

    // In place, or as editors and preference saves do: a new file renamed over the old one.
    void writeSettings(const QByteArray &json, bool byRename = false)
    {
        const QString path = m_config.path() + "/drowsel/org.drowsel.daemon.json";
        QFile f(byRename ? path + ".new" : path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
        f.close();
        if (byRename) {
            ASSERT_EQ(::rename(qPrintable(path + ".new"), qPrintable(path)), 0);
        }
    }

    // What the running daemon says of itself over the bus.
    QJsonObject detail()
    {
        QDBusConnection c = QDBusConnection::connectToBus(m_address, "detail");
        QDBusReply<QString> reply = c.call(QDBusMessage::createMethodCall("org.drowsel.Daemon", "/org/drowsel/Daemon",
                                                                           "org.drowsel.Daemon", "StatusDetail"));
        return reply.isValid() ? QJsonDocument::fromJson(reply.value().toUtf8()).object() : QJsonObject();
    }

    void startDaemon(QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel,
                     const QStringList &arguments = {})
    {
        m_daemon.setProcessEnvironment(m_env);
        m_daemon.setProcessChannelMode(channels);
        m_daemon.start(kBin + "/drowsel-daemon", arguments);
        ASSERT_TRUE(m_daemon.waitForStarted(10000));
        ASSERT_TRUE(waitFor([&] { return run("drowsel-daemon", {"--status"}).status == 0; }, 20000))
            << "the daemon never answered";
    }

    Result run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(program.startsWith("drowsel") ? kBin + "/" + program : program, args);
        Result r;
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        r.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
        return r;
    }

    QString status() { return run("drowsel-daemon", {"--status"}).out; }

    // The daemon's saver process, or 0 when none runs.
    qint64 saverPid()
    {
        QFile f(QString("/proc/%1/task/%1/children").arg(m_daemon.processId()));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return QString::fromLatin1(f.readAll()).split(' ', Qt::SkipEmptyParts).value(0).toLongLong();
    }

    // Pointer motion through XTest, as a user moving the mouse.
    void moveThePointer()
    {
        static int step = 0;
        ++step;
        Result r = run("xdotool", {"mousemove", QString::number(20 + step * 7 % 300), QString::number(30 + step * 11 % 300)});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
    }

    QTemporaryDir m_config{QDir::tempPath() + "/drowsel-daemon-test-XXXXXX"};
    QProcess m_xvfb, m_bus, m_systemBus, m_daemon;
    QString m_address, m_systemAddress;
    QProcessEnvironment m_env;
};

// A desktop's service on the test's own bus connection, answering each method with what `answer` gives.
class FakeService : public QDBusVirtualObject {
public:
    using Answer = std::function<QVariantList(const QDBusMessage &)>;
    FakeService(const QString &address, const QString &service, const QString &path, Answer answer)
        : m_name("fake-" + service), m_path(path), m_answer(std::move(answer))
    {
        m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, m_name));
        // Objects below the path are its too (a session under logind's manager).
        m_bus->registerVirtualObject(path, this, QDBusConnection::SubPath);
        m_bus->registerService(service);
    }
    ~FakeService() override
    {
        m_bus->unregisterObject(m_path);
        m_bus.reset();
        QDBusConnection::disconnectFromBus(m_name);
    }
    QString introspect(const QString &) const override { return QString(); }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        calls << message.member() + "(" +
                     (message.arguments().isEmpty() ? QString() : message.arguments().first().toString()) + ")";
        connection.send(message.createReply(m_answer(message)));
        return true;
    }
    void emitSignal(const QString &interface, const QString &name, const QVariantList &arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(m_path, interface, name);
        signal.setArguments(arguments);
        m_bus->send(signal);
    }
    QStringList calls;

private:
    QString m_name, m_path;
    Answer m_answer;
    std::unique_ptr<QDBusConnection> m_bus;
};

} // namespace daemon_test
