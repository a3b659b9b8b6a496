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
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kHeartbeatCheckMs = 250;
// A saver gets longer for its first beat: loading a bundle and starting software OpenGL takes a while.
constexpr int kFirstBeatMs = 15000;
// Consecutive failed savers after which the daemon stops trying until the user comes back.
constexpr int kMaxFailures = 3;
// While the session stays idle, how often what held the saver off is looked at again.
constexpr int kRecheckMs = 10000;
// The idle flag of the desktop session manager's inhibitions.
constexpr uint kInhibitIdle = 8;

// A settings change comes as several file events (a temporary file, a rename, a lock file): one reload for them.
constexpr int kReloadDelayMs = 50;

} // namespace

IdleDaemon::IdleDaemon(const QString &drowselProgram, const QString &programDir, std::unique_ptr<IdleSource> source,
                       QObject *parent)
    : QObject(parent), m_drowsel(drowselProgram), m_programDir(programDir), m_source(std::move(source)),
      m_power(m_source->xConnection())
{
    connect(m_source.get(), &IdleSource::idled, this, &IdleDaemon::considerStarting);
    connect(m_source.get(), &IdleSource::resumed, this, [this] {
        if (m_active) {
            deactivate();
            return;
        }
        m_heldByFullScreen = m_heldByDesktop = false;
        m_recheck.stop();
    });
    connect(m_source.get(), &IdleSource::closed, this, [](const QString &what) {
        // The session is over (or its display server gone): a daemon left behind would watch nothing.
        platform_log("drowsel-daemon: %s closed; ending", qPrintable(what));
        QCoreApplication::quit();
    });
    m_heartbeat.setInterval(kHeartbeatCheckMs);
    connect(&m_heartbeat, &QTimer::timeout, this, &IdleDaemon::checkHeartbeat);
    m_recheck.setSingleShot(true);
    m_recheck.setInterval(kRecheckMs);
    connect(&m_recheck, &QTimer::timeout, this, &IdleDaemon::considerStarting);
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
    if (!m_source->problem().isEmpty())
        platform_log("drowsel-daemon: %s; only --activate starts the saver", qPrintable(m_source->problem()));
    reload();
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
    const qint64 timeoutMs = DaemonSettings::toMs(m_settings.timeoutMinutes);
    // Never: only --activate starts the saver.
    m_source->setTimeout(timeoutMs == 0 ? 0 : std::max<qint64>(timeoutMs, 200));
    if (m_active)
        armActiveTimers();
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

void IdleDaemon::considerStarting()
{
    if (!mayStart() || m_askingDesktop)
        return;
    m_heldByFullScreen = m_source->fullScreenWindowActive();
    if (m_heldByFullScreen) {
        m_recheck.start();
        return;
    }
    // A program may have asked the desktop, not us, to keep the session awake (GNOME's session manager takes
    // the freedesktop screen-saver inhibitions there). No session manager answers no.
    QDBusMessage ask = QDBusMessage::createMethodCall("org.gnome.SessionManager", "/org/gnome/SessionManager",
                                                      "org.gnome.SessionManager", "IsInhibited");
    ask << kInhibitIdle;
    ask.setAutoStartService(false);
    m_askingDesktop = true;
    auto *answer = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(ask), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *answer) {
        QDBusPendingReply<bool> reply = *answer;
        answer->deleteLater();
        m_askingDesktop = false;
        desktopAnswered(reply.isValid() && reply.value());
    });
}

bool IdleDaemon::mayStart() const
{
    return !m_active && m_source->isIdle() && !inhibited();
}

void IdleDaemon::desktopAnswered(bool inhibits)
{
    m_heldByDesktop = inhibits;
    if (!mayStart())
        return;
    if (inhibits)
        m_recheck.start();
    else
        activate();
}

void IdleDaemon::checkHeartbeat()
{
    if (m_child && m_sinceBeat.elapsed() > (m_beating ? kHangMs : kFirstBeatMs)) {
        platform_log("drowsel-daemon: %s stopped drawing; ending it", qPrintable(m_saver));
        ++m_failures;
        // It answers no signal it would have to handle: killed at once, it cannot linger beside the next.
        stopSaver(true);
        if (m_failures < kMaxFailures)
            startSaver();
    }
}

void IdleDaemon::activate()
{
    if (m_active)
        return;
    m_active = true;
    m_failures = 0;
    m_blanked = false;
    m_locked = false;
    m_heldByFullScreen = m_heldByDesktop = false;
    m_recheck.stop();
    m_sinceActive.start();
    m_source->watchActivity(true);
    startSaver();
    armActiveTimers();
    m_heartbeat.start();
}

void IdleDaemon::deactivate()
{
    if (!m_active)
        return;
    m_active = false;
    m_source->watchActivity(false);
    m_heartbeat.stop();
    m_cycle.stop();
    m_blank.stop();
    m_lock.stop();
    if (m_blanked)
        m_power.turnOn();
    m_blanked = false;
    stopSaver();
}

QString IdleDaemon::status() const
{
    if (m_active && !m_child)
        return "active (no saver)";
    if (m_active)
        return QString(m_beating ? "active %1" : "starting %1").arg(m_saver);
    return inhibited() || m_heldByFullScreen || m_heldByDesktop ? "inhibited" : "inactive";
}

QString IdleDaemon::statusDetail() const
{
    QString state = "inactive";
    if (m_active)
        state = !m_child ? "active (no saver)" : m_beating ? "active" : "starting";
    else if (inhibited() || m_heldByFullScreen || m_heldByDesktop)
        state = "inhibited";
    QStringList inhibitors;
    for (const Inhibition &i : m_inhibitions) {
        const QString name = i.application.isEmpty() ? i.owner : i.application;
        if (!inhibitors.contains(name))
            inhibitors << name;
    }
    if (m_heldByDesktop)
        inhibitors << "the desktop session";
    QJsonObject settings = QJsonObject::fromVariantMap(m_settings.toValues());
    QJsonObject detail{
        {"status", status()},
        {"state", state},
        {"saver", m_active && m_child ? m_saver : QString()},
        {"inhibitors", QJsonArray::fromStringList(inhibitors)},
        {"fullScreenWindow", m_heldByFullScreen},
        {"idleSource", m_source->name()},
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
    QStringList arguments{"--fullscreen"};
    if (m_settings.randomPerOutput()) {
        // The other monitors take the rest of the pool in a shuffled order (the same saver again only when
        // the pool holds no other).
        QStringList others = m_settings.pool(SaverLocator(m_programDir).saverNames());
        if (others.size() > 1)
            others.removeAll(saver);
        std::shuffle(others.begin(), others.end(), *QRandomGenerator::global());
        arguments << "--per-output" << others.join(',');
    }
    arguments << "--" << saver;
    m_child->start(m_drowsel, arguments);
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
    considerStarting();
}

void IdleDaemon::dropOwner(const QString &owner)
{
    for (auto it = m_inhibitions.begin(); it != m_inhibitions.end();)
        it = it.value().owner == owner ? m_inhibitions.erase(it) : std::next(it);
    considerStarting();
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
