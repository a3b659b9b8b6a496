#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTimer>

class QProcess;

// Asks the desktop's own locker to lock the session (`loginctl lock-session`), then learns whether it did:
// from logind's LockedHint on this session, or, where that stays unset, from the desktop's screen-saver
// interface (GNOME, Cinnamon, MATE). Locked is said only once one of them says so. A loginctl that fails,
// or nothing locking within kConfirmMs, is a failure with its reason; a session whose lock state nothing can
// tell (no logind session to ask) is "requested, not confirmed".
class SessionLock : public QObject {
    Q_OBJECT
public:
    enum class State { None, Asking, Locked, Unconfirmed, Failed };
    static constexpr int kConfirmMs = 5000;

    // `system` reaches logind, `session` the desktop's screen saver.
    explicit SessionLock(const QDBusConnection &system, const QDBusConnection &session, QObject *parent = nullptr);
    ~SessionLock() override;

    void request();
    // The user is back: what was asked is over.
    void reset();
    State state() const { return m_state; }
    // Why the lock failed or cannot be confirmed, as part of a line; empty otherwise.
    const QString &problem() const { return m_problem; }
    // "none", "asking", "locked", "unconfirmed", "failed".
    QString stateName() const;

signals:
    void settled();

private:
    void settle(State state, const QString &problem = QString());
    void loginctlEnded();
    void findSession();
    void askLockedHint();
    void askDesktop();

    QDBusConnection m_system;
    QDBusConnection m_session;
    State m_state = State::None;
    QString m_problem;
    QProcess *m_loginctl = nullptr;
    QString m_sessionPath;
    QTimer m_poll;
    QTimer m_deadline;
    // Answers to an earlier request, come after a reset, are not this request's.
    int m_request = 0;
};
