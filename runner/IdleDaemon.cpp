#include "runner/IdleDaemon.h"

#include "platform/PlatformLog.h"
#include "platform/UserDefaults.h"
#include "runner/SaverLocator.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kActivePollMs = 250;
// A saver gets longer for its first beat: loading a bundle and starting software OpenGL takes a while.
constexpr int kFirstBeatMs = 15000;
// Consecutive failed savers after which the daemon stops trying until the user comes back.
constexpr int kMaxFailures = 3;
// Input this close to the activation is the one that started it (the Enter of `drowsel-daemon --activate`),
// not the user coming back; the saver itself still ends on any input it sees.
constexpr int kActivitySlackMs = 1000;

// A settings change comes as several file events (a temporary file, a rename, a lock file): one reload for them.
constexpr int kReloadDelayMs = 50;
constexpr int kNeverPollMs = 60000;

} // namespace

IdleClock::IdleClock(xcb_connection_t *c, int screen)
{
    if (!c)
        return;
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_screensaver_id);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen && it.rem; ++i)
        xcb_screen_next(&it);
    if (!ext || !ext->present || screen < 0 || !it.rem) {
        xcb_disconnect(c);
        return;
    }
    m_root = it.data->root;
    m_connection = c;
    auto atom = [c](const char *name) {
        xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, strlen(name), name), nullptr);
        std::uint32_t a = r ? r->atom : 0;
        free(r);
        return a;
    };
    m_activeAtom = atom("_NET_ACTIVE_WINDOW");
    m_stateAtom = atom("_NET_WM_STATE");
    m_fullScreenAtom = atom("_NET_WM_STATE_FULLSCREEN");
}

bool IdleClock::activeWindowFullScreen() const
{
    if (!m_connection || !m_activeAtom || !m_stateAtom || !m_fullScreenAtom)
        return false;
    xcb_get_property_reply_t *active = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, m_activeAtom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t window = XCB_NONE;
    if (active && active->format == 32 && xcb_get_property_value_length(active) >= 4)
        window = *static_cast<xcb_window_t *>(xcb_get_property_value(active));
    free(active);
    if (window == XCB_NONE)
        return false;
    xcb_get_property_reply_t *state = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, m_stateAtom, XCB_ATOM_ATOM, 0, 64), nullptr);
    bool full = false;
    if (state && state->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(state));
        const int n = xcb_get_property_value_length(state) / 4;
        full = std::find(atoms, atoms + n, m_fullScreenAtom) != atoms + n;
    }
    free(state);
    return full;
}

IdleClock::~IdleClock()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

std::uint32_t IdleClock::idleMs() const
{
    if (!m_connection)
        return 0;
    xcb_screensaver_query_info_reply_t *reply = xcb_screensaver_query_info_reply(
        m_connection, xcb_screensaver_query_info(m_connection, m_root), nullptr);
    if (!reply)
        return 0;
    std::uint32_t ms = reply->ms_since_user_input;
    free(reply);
    return ms;
}

IdleDaemon::IdleDaemon(const QString &drowselProgram, const QString &programDir, xcb_connection_t *display,
                       int screen, QObject *parent)
    : QObject(parent), m_drowsel(drowselProgram), m_programDir(programDir), m_clock(display, screen),
      m_power(m_clock.connection())
{
    m_poll.setSingleShot(true);
    connect(&m_poll, &QTimer::timeout, this, &IdleDaemon::poll);
    m_cycle.setSingleShot(true);
    connect(&m_cycle, &QTimer::timeout, this, [this] {
        m_failures = 0;
        startSaver(true);
    });
    m_blank.setSingleShot(true);
    connect(&m_blank, &QTimer::timeout, this, &IdleDaemon::blank);
    m_lock.setSingleShot(true);
    connect(&m_lock, &QTimer::timeout, this, &IdleDaemon::lock);
    m_reload.setSingleShot(true);
    m_reload.setInterval(kReloadDelayMs);
    connect(&m_reload, &QTimer::timeout, this, &IdleDaemon::reload);
    watchSettings();
    reload();
    watchDisplay();
    if (!m_clock.usable())
        platform_log("drowsel-daemon: cannot read the idle time from display \"%s\" (no X screen-saver "
                     "extension); only --activate starts the saver", qgetenv("DISPLAY").constData());
    m_poll.start(0);
}

IdleDaemon::~IdleDaemon()
{
    m_active = false;
    // The monitor is not left off, nor power management left on, by a daemon that goes.
    if (m_blanked)
        m_power.turnOn();
    stopSaver();
    // The daemon goes: savers still closing get their last moments now.
    for (QProcess *child : findChildren<QProcess *>(Qt::FindDirectChildrenOnly)) {
        if (!child->waitForFinished(kEndMs)) {
            child->kill();
            child->waitForFinished(kEndMs);
        }
    }
}

void IdleDaemon::watchDisplay()
{
    xcb_connection_t *c = m_clock.connection();
    if (!c)
        return;
    m_displayWatch = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    connect(m_displayWatch.get(), &QSocketNotifier::activated, this, [this, c] {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c))
            free(event);
        if (!xcb_connection_has_error(c))
            return;
        // The session is over (or its X server gone): a daemon left behind would watch nothing.
        m_displayWatch->setEnabled(false);
        platform_log("drowsel-daemon: the X display closed; ending");
        QCoreApplication::quit();
    });
}

void IdleDaemon::watchSettings()
{
    // Editors and preference saves replace the file by a rename, which ends a watch on the file itself:
    // the folder is watched too, and the file watched again after each change.
    const QString dir = QFileInfo(DaemonSettings::filePath()).absolutePath();
    QDir().mkpath(dir);
    m_watcher.addPath(dir);
    if (QFileInfo::exists(DaemonSettings::filePath()))
        m_watcher.addPath(DaemonSettings::filePath());
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_reload, qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_reload, qOverload<>(&QTimer::start));
}

void IdleDaemon::reload()
{
    const QString file = DaemonSettings::filePath();
    if (QFileInfo::exists(file) && !m_watcher.files().contains(file))
        m_watcher.addPath(file);
    const QStringList said = m_settings.problems;
    m_settings = DaemonSettings::load(SaverLocator(m_programDir).saverNames());
    // Each problem is said when it appears, not again at every reload.
    for (const QString &line : m_settings.problems)
        if (!said.contains(line))
            platform_log("drowsel-daemon: %s", qPrintable(line));
    if (m_active)
        armActiveTimers();
    else
        m_poll.start(0);
}

void IdleDaemon::armActiveTimers()
{
    const qint64 active = m_sinceActive.elapsed();
    auto arm = [](QTimer &timer, double minutes, qint64 spent, bool done) {
        const qint64 ms = DaemonSettings::toMs(minutes);
        if (ms == 0 || done)
            timer.stop();
        else
            timer.start(int(std::max<qint64>(0, ms - spent)));
    };
    arm(m_blank, m_settings.blankMinutes, active, m_blanked);
    arm(m_lock, m_settings.lockMinutes, active, m_locked);
    arm(m_cycle, m_settings.cycleMinutes, m_sinceSaverStart.isValid() ? m_sinceSaverStart.elapsed() : 0, !m_child);
}

void IdleDaemon::blank()
{
    if (!m_active || m_blanked)
        return;
    if (m_power.turnOff()) {
        m_blanked = true;
    } else if (!m_blankMissingSaid) {
        m_blankMissingSaid = true;
        platform_log("drowsel-daemon: cannot turn the monitor off: the display has no power management (DPMS)");
    }
}

void IdleDaemon::lock()
{
    if (!m_active || m_locked)
        return;
    m_locked = true;
    // The desktop's own locker draws the lock screen; the saver goes on over it until the user comes back.
    const QString loginctl = QStandardPaths::findExecutable("loginctl");
    if (loginctl.isEmpty() || !QProcess::startDetached(loginctl, {"lock-session"})) {
        if (!m_lockerMissingSaid)
            platform_log("drowsel-daemon: cannot lock the session: no loginctl to run");
        m_lockerMissingSaid = true;
    }
}

void IdleDaemon::poll()
{
    if (!m_active) {
        const qint64 timeoutMs = DaemonSettings::toMs(m_settings.timeoutMinutes);
        // Never: only --activate starts the saver; a settings change wakes the poll.
        if (timeoutMs == 0) {
            m_heldByFullScreen = false;
            m_poll.start(kNeverPollMs);
            return;
        }
        const int timeout = int(std::max<qint64>(timeoutMs, 200));
        if (inhibited()) {
            m_poll.start(std::min(timeout, 60000));
            return;
        }
        std::uint32_t idle = m_clock.idleMs();
        if (m_clock.usable() && idle >= std::uint32_t(timeout)) {
            m_heldByFullScreen = m_clock.activeWindowFullScreen();
            if (!m_heldByFullScreen) {
                activate();
                return;
            }
            // A full-screen window holds the saver off; look again in a while.
            m_poll.start(std::min(timeout, 10000));
            return;
        }
        m_heldByFullScreen = false;
        // Sleep until the timeout could next be reached: no input can make the idle time grow faster.
        m_poll.start(std::clamp(int(timeout - std::min<std::uint32_t>(idle, timeout)), 200, 60000));
        return;
    }
    if (m_clock.usable() && qint64(m_clock.idleMs()) + kActivitySlackMs < m_sinceActive.elapsed()) {
        deactivate();
        return;
    }
    if (m_child && m_sinceBeat.elapsed() > (m_beating ? kHangMs : kFirstBeatMs)) {
        platform_log("drowsel-daemon: %s stopped drawing; ending it", qPrintable(m_saver));
        ++m_failures;
        // It answers no signal it would have to handle: killed at once, it cannot linger beside the next.
        stopSaver(true);
        if (m_failures < kMaxFailures)
            startSaver();
    }
    m_poll.start(kActivePollMs);
}

void IdleDaemon::activate()
{
    if (m_active)
        return;
    m_active = true;
    m_failures = 0;
    m_blanked = false;
    m_locked = false;
    m_sinceActive.start();
    startSaver();
    armActiveTimers();
    m_poll.start(kActivePollMs);
}

void IdleDaemon::deactivate()
{
    if (!m_active)
        return;
    m_active = false;
    m_cycle.stop();
    m_blank.stop();
    m_lock.stop();
    if (m_blanked)
        m_power.turnOn();
    m_blanked = false;
    stopSaver();
    m_poll.start(200);
}

QString IdleDaemon::status() const
{
    if (m_active && !m_child)
        return "active (no saver)";
    if (m_active)
        return QString(m_beating ? "active %1" : "starting %1").arg(m_saver);
    return inhibited() || m_heldByFullScreen ? "inhibited" : "inactive";
}

QString IdleDaemon::statusDetail() const
{
    QString state = "inactive";
    if (m_active)
        state = !m_child ? "active (no saver)" : m_beating ? "active" : "starting";
    else if (inhibited() || m_heldByFullScreen)
        state = "inhibited";
    QStringList inhibitors;
    for (const Inhibition &i : m_inhibitions) {
        const QString name = i.application.isEmpty() ? i.owner : i.application;
        if (!inhibitors.contains(name))
            inhibitors << name;
    }
    QJsonObject settings = QJsonObject::fromVariantMap(m_settings.toValues());
    QJsonObject detail{
        {"status", status()},
        {"state", state},
        {"saver", m_active && m_child ? m_saver : QString()},
        {"inhibitors", QJsonArray::fromStringList(inhibitors)},
        {"fullScreenWindow", m_heldByFullScreen},
        {"idleSource", m_clock.usable() ? "X11 screen-saver extension" : "none (only --activate starts the saver)"},
        {"blankAvailable", m_power.available()},
        {"blanked", m_blanked},
        {"locked", m_locked},
        {"settingsFile", DaemonSettings::filePath()},
        {"settings", settings},
        {"problems", QJsonArray::fromStringList(m_settings.problems)},
    };
    return QString::fromUtf8(QJsonDocument(detail).toJson(QJsonDocument::Compact));
}

QString IdleDaemon::chooseSaver(bool next)
{
    const QStringList names = SaverLocator(m_programDir).saverNames();
    if (names.isEmpty())
        return QString();
    // After a failure, the next installed saver after the one that failed.
    if (m_failures > 0 && !m_lastSaver.isEmpty())
        return names.at((std::max(0, int(names.indexOf(m_lastSaver))) + 1) % int(names.size()));
    const QStringList pool = m_settings.pool(names);
    if (m_settings.isRandom()) {
        QStringList others = pool;
        if (others.size() > 1)
            others.removeAll(m_lastSaver);
        return others.at(int(QRandomGenerator::global()->bounded(others.size())));
    }
    // The cycle's turn: the next of the chosen savers.
    if (next && !m_lastSaver.isEmpty())
        return pool.at((int(pool.indexOf(m_lastSaver)) + 1) % int(pool.size()));
    QString wanted = m_settings.saver;
    if (wanted.isEmpty())
        wanted = UserDefaults::forDomain("org.drowsel.runner").objectForKey("selectedSaverName").toString();
    for (const QString &name : names)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
    return names.first();
}

void IdleDaemon::startSaver(bool next)
{
    stopSaver();
    QString saver = chooseSaver(next);
    if (saver.isEmpty()) {
        platform_log("drowsel-daemon: no savers found");
        return;
    }
    m_saver = saver;
    m_lastSaver = saver;
    m_beating = false;
    m_child = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DROWSEL_HEARTBEAT", "1");
    m_child->setProcessEnvironment(env);
    m_child->setProcessChannelMode(QProcess::SeparateChannels);
    m_child->setInputChannelMode(QProcess::ManagedInputChannel);
    m_child->setStandardErrorFile(QProcess::nullDevice());
    connect(m_child.get(), &QProcess::readyReadStandardOutput, this, [this] {
        m_child->readAllStandardOutput();
        m_beating = true;
        m_sinceBeat.restart();
    });
    connect(m_child.get(), &QProcess::finished, this, [this] { childEnded(); });
    m_sinceBeat.start();
    m_sinceSaverStart.start();
    m_child->start(m_drowsel, {"--fullscreen", "--", saver});
    const qint64 cycle = DaemonSettings::toMs(m_settings.cycleMinutes);
    if (cycle > 0)
        m_cycle.start(int(cycle));
    else
        m_cycle.stop();
}

void IdleDaemon::childEnded()
{
    if (!m_child)
        return;
    const bool clean = m_child->exitStatus() == QProcess::NormalExit && m_child->exitCode() == 0;
    // The finished child is freed once its signal has returned.
    m_child.release()->deleteLater();
    m_beating = false;
    if (!m_active)
        return;
    if (clean) {
        // The saver ends itself on a key, a click or pointer motion.
        deactivate();
        return;
    }
    const bool again = ++m_failures < kMaxFailures;
    platform_log("drowsel-daemon: %s failed; %s", qPrintable(m_saver),
                 again ? "trying another" : "giving up until the user comes back");
    if (again)
        startSaver();
}

void IdleDaemon::stopSaver(bool hung)
{
    if (!m_child)
        return;
    m_child->disconnect(this);
    m_beating = false;
    endChild(m_child.release(), hung);
}

void IdleDaemon::endChild(QProcess *child, bool hung)
{
    if (child->state() == QProcess::NotRunning) {
        child->deleteLater();
        return;
    }
    child->setParent(this);
    connect(child, &QProcess::finished, child, &QObject::deleteLater);
    if (hung) {
        child->kill();
        return;
    }
    child->terminate();
    QTimer::singleShot(kEndMs, child, [child] { child->kill(); });
}

std::uint32_t IdleDaemon::inhibit(const QString &owner, const QString &application)
{
    std::uint32_t cookie = m_nextCookie++;
    if (m_nextCookie == 0)
        m_nextCookie = 1;
    m_inhibitions.insert(cookie, {owner, application});
    return cookie;
}

void IdleDaemon::uninhibit(std::uint32_t cookie, const QString &owner)
{
    auto it = m_inhibitions.find(cookie);
    if (it == m_inhibitions.end() || it.value().owner != owner)
        return;
    m_inhibitions.erase(it);
    if (!inhibited())
        m_poll.start(0);
}

void IdleDaemon::dropOwner(const QString &owner)
{
    for (auto it = m_inhibitions.begin(); it != m_inhibitions.end();)
        it = it.value().owner == owner ? m_inhibitions.erase(it) : std::next(it);
    if (!inhibited() && !m_active)
        m_poll.start(0);
}

void DaemonControl::Exit()
{
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

InhibitService::InhibitService(IdleDaemon *daemon, QDBusServiceWatcher *watcher)
    : QObject(daemon), m_daemon(daemon), m_watcher(watcher)
{
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, &InhibitService::forget);
}

QString InhibitService::caller() const
{
    return calledFromDBus() ? message().service() : QString();
}

void InhibitService::forget(const QString &owner)
{
    m_daemon->dropOwner(owner);
    m_watcher->removeWatchedService(owner);
}

uint InhibitService::Inhibit(const QString &application, const QString &)
{
    const QString owner = caller();
    const uint cookie = m_daemon->inhibit(owner, application);
    if (owner.isEmpty())
        return cookie;
    // Watched before the reply; a client that left before the watch began (it sent the call and did not
    // wait) sent its last notice too early for us, so ask the bus whether it is still there. The bus answers
    // in order, after it has taken the watch.
    m_watcher->addWatchedService(owner);
    QDBusPendingCall pending = connection().interface()->asyncCall("NameHasOwner", owner);
    auto *answer = new QDBusPendingCallWatcher(pending, this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this, owner](QDBusPendingCallWatcher *answer) {
        QDBusPendingReply<bool> present = *answer;
        if (present.isValid() && !present.value())
            forget(owner);
        answer->deleteLater();
    });
    return cookie;
}

void InhibitService::UnInhibit(uint cookie)
{
    m_daemon->uninhibit(cookie, caller());
}
