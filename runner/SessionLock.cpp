/*
 * Asks the desktop session to lock and confirms that it did. request starts loginctl lock-session
 * and, at the same time, looks up the logind session path. Once loginctl exits cleanly, the
 * session's LockedHint is polled every 250 ms until kConfirmMs has passed, and then a desktop
 * locker's GetActive gets the last word. Every outcome goes through settle, which stops both
 * timers, records the state and the problem, and emits settled. reset kills a running loginctl and
 * bumps m_request, so that late D-Bus replies from an earlier attempt are dropped.
 */
#include "runner/SessionLock.h"

#include "runner/SafeText.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

namespace {

// Interval between LockedHint polls.
constexpr int kPollMs = 250;
constexpr const char *kLogind = "org.freedesktop.login1";

// The desktops whose own locker says on the session bus whether it is up.
struct DesktopLocker {
    const char *service;
    const char *path;
};
// Only the first of these found on the session bus is asked.
constexpr DesktopLocker kDesktopLockers[] = {
    {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"},
    {"org.cinnamon.ScreenSaver", "/org/cinnamon/ScreenSaver"},
    {"org.mate.ScreenSaver", "/org/mate/ScreenSaver"},
};

} // namespace

SessionLock::SessionLock(const QDBusConnection &system, const QDBusConnection &session, QObject *parent)
    : QObject(parent), m_system(system), m_session(session)
{
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &SessionLock::askLockedHint);
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(kConfirmMs);
    // If loginctl is still running the attempt has failed; otherwise LockedHint never turned true,
    // and the desktop locker decides.
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        m_poll.stop();
        if (m_loginctl) {
            settle(State::Failed, QString("loginctl lock-session did not end within %1 s").arg(kConfirmMs / 1000));
            return;
        }
        askDesktop();
    });
}

SessionLock::~SessionLock()
{
    reset();
}

QString SessionLock::stateName() const
{
    switch (m_state) {
    case State::None:
        return "none";
    case State::Asking:
        return "asking";
    case State::Locked:
        return "locked";
    case State::Unconfirmed:
        return "unconfirmed";
    case State::Failed:
        return "failed";
    }
    return QString();
}

void SessionLock::reset()
{
    // Every pending reply handler compares its captured number with this one, so the replies of
    // older attempts are ignored.
    ++m_request;
    m_poll.stop();
    m_deadline.stop();
    if (m_loginctl) {
        // Disconnected before the kill so that loginctlEnded does not run for a process deleted
        // here.
        m_loginctl->disconnect(this);
        m_loginctl->kill();
        m_loginctl->waitForFinished(1000);
        delete m_loginctl;
        m_loginctl = nullptr;
    }
    m_state = State::None;
    m_problem.clear();
}

void SessionLock::settle(State state, const QString &problem)
{
    m_poll.stop();
    m_deadline.stop();
    m_state = state;
    m_problem = problem;
    emit settled();
}

void SessionLock::request()
{
    // Only from None: an attempt that is settled or still asking must be reset first.
    if (m_state != State::None)
        return;
    m_state = State::Asking;
    // An empty path means the lookup is still pending, and askLockedHint waits for it.
    m_sessionPath.clear();
    const QString loginctl = QStandardPaths::findExecutable("loginctl");
    if (loginctl.isEmpty()) {
        settle(State::Failed, "there is no loginctl to ask the session's locker (it comes with systemd)");
        return;
    }
    m_loginctl = new QProcess(this);
    m_loginctl->setStandardOutputFile(QProcess::nullDevice());
    connect(m_loginctl, &QProcess::finished, this, &SessionLock::loginctlEnded);
    // A process that fails to start emits no finished signal, so this path reports it instead.
    connect(m_loginctl, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loginctlEnded();
    });
    m_loginctl->start(loginctl, {"lock-session"});
    // The deadline covers loginctl's own run too; loginctlEnded starts it again.
    m_deadline.start();
    // The session lookup runs alongside loginctl.
    findSession();
}

void SessionLock::loginctlEnded()
{
    QProcess *done = m_loginctl;
    m_loginctl = nullptr;
    // Deleted later because this may run inside the process's own signal.
    done->deleteLater();
    done->disconnect(this);
    const bool ran = done->error() != QProcess::FailedToStart;
    if (!ran || done->exitStatus() != QProcess::NormalExit || done->exitCode() != 0) {
        // What loginctl said is another program's text: one short line of it.
        const QString said = safeText(QString::fromLocal8Bit(done->readAllStandardError()), 200);
        // Example: exit code 1 with "Access denied" on stderr gives "loginctl lock-session failed
        // (exit status 1): Access denied".
        QString why = !ran ? QString("loginctl could not be run: %1").arg(done->errorString())
                           : done->exitStatus() != QProcess::NormalExit
                                 ? QString("loginctl lock-session crashed")
                                 : QString("loginctl lock-session failed (exit status %1)").arg(done->exitCode());
        settle(State::Failed, said.isEmpty() ? why : why + ": " + said);
        return;
    }
    // Asked: from now on, the locker has kConfirmMs to say it locked.
    m_deadline.start();
    m_poll.start();
    askLockedHint();
}

void SessionLock::findSession()
{
    // With XDG_SESSION_ID set the session is looked up by that id; without it, by this process's
    // pid.
    const QByteArray id = qgetenv("XDG_SESSION_ID");
    QDBusMessage find = QDBusMessage::createMethodCall(kLogind, "/org/freedesktop/login1",
                                                       "org.freedesktop.login1.Manager",
                                                       id.isEmpty() ? "GetSessionByPID" : "GetSession");
    if (id.isEmpty())
        find << uint(getpid());
    else
        find << QString::fromLocal8Bit(id);
    auto *answer = new QDBusPendingCallWatcher(m_system.asyncCall(find), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this, request = m_request](QDBusPendingCallWatcher *a) {
        QDBusPendingReply<QDBusObjectPath> reply = *a;
        a->deleteLater();
        // Drops replies from an earlier attempt or ones arriving after settle.
        if (request != m_request || m_state != State::Asking)
            return;
        m_sessionPath = reply.isValid() ? reply.value().path() : QString();
        if (m_sessionPath.isEmpty())
            m_sessionPath = "-"; // no logind session: only the desktop can tell
        // If loginctl has already ended, polling starts now; otherwise loginctlEnded starts it.
        if (!m_loginctl)
            askLockedHint();
    });
}

void SessionLock::askLockedHint()
{
    // Nothing is asked until loginctl has ended and the session path is known.
    if (m_state != State::Asking || m_loginctl || m_sessionPath.isEmpty())
        return;
    // With no logind session there is no LockedHint to poll, so the desktop is asked at once.
    if (m_sessionPath == "-") {
        m_poll.stop();
        m_deadline.stop();
        askDesktop();
        return;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(kLogind, m_sessionPath, "org.freedesktop.DBus.Properties", "Get");
    get << QString("org.freedesktop.login1.Session") << QString("LockedHint");
    auto *answer = new QDBusPendingCallWatcher(m_system.asyncCall(get), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this, request = m_request](QDBusPendingCallWatcher *a) {
        QDBusPendingReply<QDBusVariant> reply = *a;
        a->deleteLater();
        // A false value or an error leaves polling going; only true settles.
        if (request == m_request && m_state == State::Asking && reply.isValid() && reply.value().variant().toBool())
            settle(State::Locked);
    });
}

void SessionLock::askDesktop()
{
    // The first desktop locker present on the bus is asked; none present leaves only logind's word.
    for (const DesktopLocker &locker : kDesktopLockers) {
        if (!m_session.interface() || !m_session.interface()->isServiceRegistered(locker.service))
            continue;
        QDBusMessage get = QDBusMessage::createMethodCall(locker.service, locker.path, locker.service, "GetActive");
        // The call times out after kConfirmMs.
        auto *answer = new QDBusPendingCallWatcher(m_session.asyncCall(get, kConfirmMs), this);
        connect(answer, &QDBusPendingCallWatcher::finished, this, [this, request = m_request](QDBusPendingCallWatcher *a) {
            QDBusPendingReply<bool> reply = *a;
            a->deleteLater();
            if (request != m_request || m_state != State::Asking)
                return;
            // A locker that is not active, or that does not answer, counts as a failure.
            if (reply.isValid() && reply.value())
                settle(State::Locked);
            else
                settle(State::Failed, QString("no screen locker answered within %1 s").arg(kConfirmMs / 1000));
        });
        return;
    }
    // No locker registered: Unconfirmed without a logind session, Failed when logind's LockedHint
    // never turned true.
    if (m_sessionPath == "-")
        settle(State::Unconfirmed, "nothing in this session can tell whether it locked (logind knows no session "
                                   "for it, and the desktop has no screen-saver interface)");
    else
        settle(State::Failed, QString("no screen locker answered within %1 s").arg(kConfirmMs / 1000));
}
