#pragma once

#include "runner/BatteryWatch.h"
#include "runner/DaemonSettings.h"
#include "runner/IdleSource.h"
#include "runner/ScreenPower.h"
#include "runner/SessionLock.h"

#include <QDBusConnection>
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

// Watches the idle time and runs the chosen saver full screen, as a child `drowsel --fullscreen SAVER`,
// once the session has been idle for the timeout (counted from the last input) unless something holds it
// off (an inhibition, the desktop's, a full-screen window); ends it on activity. A saver that crashes, or that
// stops beating (the child prints a line each second while its event loop runs) for 5 s, is ended and
// another takes its place. While the saver runs, the monitor is turned off after the blank time and the
// session locked (by the desktop's own locker) after the lock time, both counted from the saver's start.
// No frames are drawn while the monitor is off (the saver is stopped until it is on again); on battery the
// screen is only blanked, unless the settings say otherwise. The settings file and its folder are watched: a
// change takes effect at once, and a file that cannot be used leaves the last good settings in force.
class IdleDaemon : public QObject {
    Q_OBJECT
public:
    // `source` tells when the session is idle; the daemon ends the event loop when its connection closes.
    // `power` turns the monitors off; `system` is the bus where logind and UPower are.
    IdleDaemon(const QString &drowselProgram, const QString &programDir, std::unique_ptr<IdleSource> source,
               std::unique_ptr<ScreenPower> power, const QDBusConnection &system, QObject *parent = nullptr);
    ~IdleDaemon() override;

    void activate();
    void deactivate();
    // "active SAVER" once the saver runs, "starting SAVER" before its first beat, "active (screen blanked)"
    // on battery without a saver, "active (no saver)" when every saver tried failed, "inhibited" while an inhibition (ours or the desktop's) or a full-screen window
    // holds it off, "inactive" otherwise.
    QString status() const;
    // Everything the settings window shows, as a JSON object: state, saver, inhibitors (by application name),
    // idle source, whether the monitor can be turned off, the effective settings and their problems.
    QString statusDetail() const;
    // Reads the settings again and applies them to what runs now.
    void reload();

    // Inhibitions, as taken over D-Bus: each has a cookie and belongs to one bus client, which alone can
    // release it (or its leaving the bus). `application` is the name the client gave, kept only as safe text.
    std::uint32_t inhibit(const QString &owner, const QString &application = QString());
    void uninhibit(std::uint32_t cookie, const QString &owner);
    void dropOwner(const QString &owner);
    bool inhibited() const { return !m_inhibitions.isEmpty(); }

    static constexpr int kHangMs = 5000;
    // The longest application name kept, and the most inhibitors named in the status.
    static constexpr int kNameLength = 64;
    static constexpr int kNamesShown = 8;
    // How long a saver asked to end may take before it is killed.
    static constexpr int kEndMs = 2000;

private:
    // Starts the saver if the session is idle and nothing holds it off.
    void considerStarting();
    // Idle, not active, and no inhibition taken over the bus.
    bool mayStart() const;
    // The desktop's session manager's answer on whether a program inhibits idling.
    void desktopAnswered(bool inhibits);
    void checkHeartbeat();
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
    void lockSettled();
    void watchSettings();
    // Watches the settings file, its folder and the folder above it, whichever exist and are not watched:
    // a folder removed and made again is followed.
    void rewatch();
    // Stops the saver's drawing while the monitor is off, and lets it go on once it is on again.
    void followOutput();
    void pauseSaver(bool paused);

    QString m_drowsel;
    QString m_programDir;
    std::unique_ptr<IdleSource> m_source;
    std::unique_ptr<ScreenPower> m_power;
    QTimer m_heartbeat;
    // Looks again, while the session stays idle, whether what held the saver off still does.
    QTimer m_recheck;
    QTimer m_cycle;
    QTimer m_blank;
    QTimer m_lock;
    QTimer m_reload;
    QTimer m_output;
    QFileSystemWatcher m_watcher;
    DaemonSettings m_settings;
    // Whether m_settings came from a file that could be read; the line said about the file when not.
    bool m_settingsGood = false;
    QString m_settingsProblem;
    BatteryWatch m_battery;
    SessionLock m_sessionLock;
    bool m_blanked = false;
    // Active on battery without a saver: the screen is only blanked.
    bool m_blankOnly = false;
    bool m_paused = false;
    bool m_blankMissingSaid = false;
    std::unique_ptr<QProcess> m_child;
    QString m_saver;
    QString m_lastSaver;
    bool m_active = false;
    bool m_beating = false;
    bool m_heldByFullScreen = false;
    bool m_heldByDesktop = false;
    bool m_askingDesktop = false;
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
