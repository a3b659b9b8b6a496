#pragma once

#include <QDBusContext>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>

class QDBusServiceWatcher;
struct xcb_connection_t;

// The session's idle time, read from the X screen-saver extension on a connection of its own.
class IdleClock {
public:
    // Takes over a connection to the display (null: none) and reads the idle time of one of its screens.
    IdleClock(xcb_connection_t *connection, int screen);
    ~IdleClock();
    bool usable() const { return m_connection != nullptr; }
    // Milliseconds since the last key or pointer input on the display; 0 when it cannot be read.
    std::uint32_t idleMs() const;
    // Whether the window the window manager calls active (_NET_ACTIVE_WINDOW) is full screen: a film or a game
    // the user watches without touching anything.
    bool activeWindowFullScreen() const;

private:
    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::uint32_t m_activeAtom = 0, m_stateAtom = 0, m_fullScreenAtom = 0;
};

// Watches the idle time and runs the chosen saver full screen, as a child `drowsel --fullscreen SAVER`,
// once the session has been idle for the timeout; ends it on activity. A saver that crashes, or that
// stops beating (the child prints a line each second while its event loop runs) for 5 s, is ended and
// another takes its place.
class IdleDaemon : public QObject {
    Q_OBJECT
public:
    // `display` (taken over, null for none) is the X display whose idle time counts, `screen` the screen of it.
    IdleDaemon(const QString &drowselProgram, const QString &programDir, xcb_connection_t *display, int screen,
               QObject *parent = nullptr);
    ~IdleDaemon() override;

    void activate();
    void deactivate();
    // "active SAVER" once the saver runs, "starting SAVER" before its first beat, "active (no saver)" when
    // every saver tried failed, "inhibited" while an
    // inhibition or a full-screen window holds it off, "inactive" otherwise.
    QString status() const;

    // Inhibitions, as taken over D-Bus: each has a cookie and belongs to one bus client, which alone can
    // release it (or its leaving the bus).
    std::uint32_t inhibit(const QString &owner);
    void uninhibit(std::uint32_t cookie, const QString &owner);
    void dropOwner(const QString &owner);
    bool inhibited() const { return !m_inhibitions.isEmpty(); }

    static constexpr int kHangMs = 5000;
    // How long a saver asked to end may take before it is killed.
    static constexpr int kEndMs = 2000;

private:
    void poll();
    void startSaver();
    // A hung saver is killed at once; any other is asked to end, then killed if it has not.
    void stopSaver(bool hung = false);
    void childEnded();
    // Ends a saver without waiting for it: the event loop goes on serving the bus while it closes.
    void endChild(QProcess *child, bool hung);
    QString chooseSaver();
    int timeoutMs();
    int cycleMs();

    QString m_drowsel;
    QString m_programDir;
    IdleClock m_clock;
    QTimer m_poll;
    QTimer m_cycle;
    std::unique_ptr<QProcess> m_child;
    QString m_saver;
    QString m_lastSaver;
    bool m_active = false;
    bool m_beating = false;
    bool m_heldByFullScreen = false;
    int m_failures = 0;
    QElapsedTimer m_sinceActive;
    QElapsedTimer m_sinceBeat;
    QHash<std::uint32_t, QString> m_inhibitions;
    std::uint32_t m_nextCookie = 1;
};

// The daemon's own control interface on the session bus.
class DaemonControl : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.drowsel.Daemon")
public:
    explicit DaemonControl(IdleDaemon *daemon) : QObject(daemon), m_daemon(daemon) {}
public slots:
    Q_SCRIPTABLE void Activate() { m_daemon->activate(); }
    Q_SCRIPTABLE void Deactivate() { m_daemon->deactivate(); }
    Q_SCRIPTABLE QString Status() { return m_daemon->status(); }
    Q_SCRIPTABLE void Exit();

private:
    IdleDaemon *m_daemon;
};

// The freedesktop screen-saver interface, served when no other program owns it: inhibitions die with
// the bus client that took them.
class InhibitService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    InhibitService(IdleDaemon *daemon, QDBusServiceWatcher *watcher);
public slots:
    Q_SCRIPTABLE uint Inhibit(const QString &application, const QString &reason);
    Q_SCRIPTABLE void UnInhibit(uint cookie);
    Q_SCRIPTABLE void SimulateUserActivity() { m_daemon->deactivate(); }
    Q_SCRIPTABLE bool GetActive() { return m_daemon->status().startsWith("active"); }

private:
    QString caller() const;
    void forget(const QString &owner);

    IdleDaemon *m_daemon;
    QDBusServiceWatcher *m_watcher;
};

inline constexpr const char *kDaemonService = "org.drowsel.Daemon";
inline constexpr const char *kDaemonPath = "/org/drowsel/Daemon";
