#pragma once

#include "runner/DaemonSettings.h"
#include "runner/ScreenPower.h"

#include <QDBusContext>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>

class QDBusServiceWatcher;
class QSocketNotifier;
struct xcb_connection_t;

// The session's idle time, read from the X screen-saver extension on a connection of its own.
class IdleClock {
public:
    // Takes over a connection to the display (null: none) and reads the idle time of one of its screens.
    IdleClock(xcb_connection_t *connection, int screen);
    ~IdleClock();
    bool usable() const { return m_connection != nullptr; }
    // The connection, still owned by the clock (null when unusable).
    xcb_connection_t *connection() const { return m_connection; }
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
// another takes its place. While the saver runs, the monitor is turned off after the blank time and the
// session locked (by the desktop's own locker) after the lock time. The settings file is watched: a change
// takes effect at once.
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
    // Everything the settings window shows, as a JSON object: state, saver, inhibitors (by application name),
    // idle source, whether the monitor can be turned off, the effective settings and their problems.
    QString statusDetail() const;
    // Reads the settings again and applies them to what runs now.
    void reload();

    // Inhibitions, as taken over D-Bus: each has a cookie and belongs to one bus client, which alone can
    // release it (or its leaving the bus). `application` is the name the client gave.
    std::uint32_t inhibit(const QString &owner, const QString &application = QString());
    void uninhibit(std::uint32_t cookie, const QString &owner);
    void dropOwner(const QString &owner);
    bool inhibited() const { return !m_inhibitions.isEmpty(); }

    static constexpr int kHangMs = 5000;
    // How long a saver asked to end may take before it is killed.
    static constexpr int kEndMs = 2000;

private:
    void poll();
    void watchDisplay();
    void startSaver(bool next = false);
    // A hung saver is killed at once; any other is asked to end, then killed if it has not.
    void stopSaver(bool hung = false);
    void childEnded();
    // Ends a saver without waiting for it: the event loop goes on serving the bus while it closes.
    void endChild(QProcess *child, bool hung);
    // `next`: the cycle's turn came, so another saver than the last one.
    QString chooseSaver(bool next);
    // (Re)arms the cycle, blank and lock timers for the time already spent active.
    void armActiveTimers();
    void blank();
    void lock();
    void watchSettings();

    QString m_drowsel;
    QString m_programDir;
    IdleClock m_clock;
    // Wakes when the display's connection has something to read: nothing but its closing, for this daemon.
    std::unique_ptr<QSocketNotifier> m_displayWatch;
    ScreenPower m_power;
    QTimer m_poll;
    QTimer m_cycle;
    QTimer m_blank;
    QTimer m_lock;
    QTimer m_reload;
    QFileSystemWatcher m_watcher;
    DaemonSettings m_settings;
    bool m_blanked = false;
    bool m_locked = false;
    bool m_lockerMissingSaid = false;
    bool m_blankMissingSaid = false;
    std::unique_ptr<QProcess> m_child;
    QString m_saver;
    QString m_lastSaver;
    bool m_active = false;
    bool m_beating = false;
    bool m_heldByFullScreen = false;
    int m_failures = 0;
    QElapsedTimer m_sinceActive;
    QElapsedTimer m_sinceSaverStart;
    QElapsedTimer m_sinceBeat;
    struct Inhibition {
        QString owner;
        QString application;
    };
    QHash<std::uint32_t, Inhibition> m_inhibitions;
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
    Q_SCRIPTABLE QString StatusDetail() { return m_daemon->statusDetail(); }
    Q_SCRIPTABLE void Reload() { m_daemon->reload(); }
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
