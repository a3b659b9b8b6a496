#include "runner/IdleDaemon.h"

#include "runner/SaverChild.h"

#include "platform/PlatformLog.h"
#include "platform/UserDefaults.h"
#include "runner/SafeText.h"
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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <signal.h>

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
constexpr const char *kFileProblem = "the settings file cannot be used";
// How often, while the saver runs, the monitor's power state is looked at (another program, or the display
// server's own timeout, may turn it off).
constexpr int kOutputCheckMs = 500;

} // namespace

IdleDaemon::IdleDaemon(const QString &drowselProgram, const QString &programDir, std::unique_ptr<IdleSource> source,
                       std::unique_ptr<ScreenPower> power, const QDBusConnection &system, QObject *parent)
    : QObject(parent), m_drowsel(drowselProgram), m_programDir(programDir), m_source(std::move(source)),
      m_power(std::move(power)), m_battery(system), m_sessionLock(system, QDBusConnection::sessionBus())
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
    connect(&m_sessionLock, &SessionLock::settled, this, &IdleDaemon::lockSettled);
    m_output.setInterval(kOutputCheckMs);
    connect(&m_output, &QTimer::timeout, this, &IdleDaemon::followOutput);
    m_reload.setSingleShot(true);
    m_reload.setInterval(kReloadDelayMs);
    connect(&m_reload, &QTimer::timeout, this, &IdleDaemon::reload);
    // A settings file that cannot be used is said once, in the daemon's words, with what it does instead.
    UserDefaults::forDomain(DaemonSettings::kDomain).setReportsFileProblems(false);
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
        m_power->turnOn();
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
    QDir().mkpath(QFileInfo(DaemonSettings::filePath()).absolutePath());
    rewatch();
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_reload, qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_reload, qOverload<>(&QTimer::start));
}

void IdleDaemon::rewatch()
{
    const QString file = DaemonSettings::filePath();
    const QString dir = QFileInfo(file).absolutePath();
    // The folder above sees the settings folder removed and made again; the choice of saver has a file of
    // its own in the settings folder.
    const QString choice = UserDefaults::forDomain(DaemonSettings::kChoiceDomain).filePath();
    for (const QString &path : {QFileInfo(dir).absolutePath(), dir, file, choice})
        if (QFileInfo::exists(path) && !m_watcher.files().contains(path) && !m_watcher.directories().contains(path))
            m_watcher.addPath(path);
}

void IdleDaemon::reload()
{
    rewatch();
    const QStringList said = m_settings.problems;
    DaemonSettings read = DaemonSettings::load(SaverLocator(m_programDir).saverNames());
    QString problem;
    if (!read.fileProblem.isEmpty()) {
        // A file cut off, overwritten or replaced by something else: what worked before goes on working.
        problem = QString("%1: %2; %3")
                      .arg(kFileProblem, read.fileProblem,
                           m_settingsGood ? "keeping the last good settings" : "using the defaults");
        if (m_settingsGood) {
            read.timeoutMinutes = m_settings.timeoutMinutes;
            read.random = m_settings.random;
            read.savers = m_settings.savers;
            read.cycleMinutes = m_settings.cycleMinutes;
            read.blankMinutes = m_settings.blankMinutes;
            read.lockMinutes = m_settings.lockMinutes;
            read.lockAtStart = m_settings.lockAtStart;
            read.saverOnBattery = m_settings.saverOnBattery;
            read.problems = m_settings.problems;
            read.problems.removeIf([](const QString &line) { return line.startsWith(kFileProblem); });
        }
        read.problems.prepend(problem);
    } else {
        m_settingsGood = true;
    }
    m_settings = read;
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
    if (m_settings.lockAtStart && m_sessionLock.state() == SessionLock::State::None)
        m_lock.start(0);
    else
        arm(m_lock, m_settings.lockMinutes, active, m_sessionLock.state() != SessionLock::State::None);
    arm(m_cycle, m_settings.cycleMinutes, m_sinceSaverStart.isValid() ? m_sinceSaverStart.elapsed() : 0, !m_child);
}

void IdleDaemon::blank()
{
    if (!m_active || m_blanked)
        return;
    if (m_power->turnOff()) {
        m_blanked = true;
        pauseSaver(true);
    } else if (!m_blankMissingSaid) {
        m_blankMissingSaid = true;
        platform_log("drowsel-daemon: cannot turn the monitor off: the display has no power management (DPMS)");
    }
}

void IdleDaemon::lock()
{
    // The desktop's own locker draws the lock screen; the saver goes on over it until the user comes back.
    if (m_active)
        m_sessionLock.request();
}

void IdleDaemon::lockSettled()
{
    if (m_sessionLock.state() == SessionLock::State::Failed)
        platform_log("drowsel-daemon: cannot lock the session: %s; the screen is not locked",
                     qPrintable(m_sessionLock.problem()));
    else if (m_sessionLock.state() == SessionLock::State::Unconfirmed)
        platform_log("drowsel-daemon: asked the session to lock, but %s", qPrintable(m_sessionLock.problem()));
}

void IdleDaemon::followOutput()
{
    // Off by our blank time or by anything else: either way no one sees frames.
    pauseSaver(m_blanked || m_power->isOff());
}

void IdleDaemon::pauseSaver(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (!m_child || m_child->processId() <= 0)
        return;
    // Stopped, it draws nothing and costs nothing; it goes on from where it was. The whole group: what the
    // saver started stops and goes on with it.
    ::kill(-pid_t(m_child->processId()), paused ? SIGSTOP : SIGCONT);
    m_sinceBeat.restart();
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
    if (m_paused)
        m_sinceBeat.restart();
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
    m_paused = false;
    m_sessionLock.reset();
    m_heldByFullScreen = m_heldByDesktop = false;
    m_recheck.stop();
    m_sinceActive.start();
    m_source->watchActivity(true);
    // On battery the screen is only blanked, where it can be: no saver draws at all.
    m_blankOnly = m_battery.onBattery() && !m_settings.saverOnBattery && m_power->available();
    if (m_blankOnly)
        blank();
    else
        startSaver();
    armActiveTimers();
    m_heartbeat.start();
    if (m_power->available())
        m_output.start();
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
    m_output.stop();
    m_sessionLock.reset();
    if (m_blanked)
        m_power->turnOn();
    m_blanked = false;
    m_blankOnly = false;
    stopSaver();
    m_paused = false;
}

QString IdleDaemon::status() const
{
    if (m_active && m_blankOnly)
        return "active (screen blanked)";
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
        state = m_blankOnly ? "blanked" : !m_child ? "active (no saver)" : m_beating ? "active" : "starting";
    else if (inhibited() || m_heldByFullScreen || m_heldByDesktop)
        state = "inhibited";
    QStringList inhibitors;
    int more = 0;
    for (const Inhibition &i : m_inhibitions) {
        const QString name = i.application.isEmpty() ? i.owner : i.application;
        if (inhibitors.contains(name))
            continue;
        if (inhibitors.size() < kNamesShown)
            inhibitors << name;
        else
            ++more;
    }
    // However many programs hold it off, the status stays a line.
    if (more > 0)
        inhibitors << QString("%1 more").arg(more);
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
        {"blankAvailable", m_power->available()},
        {"blanked", m_blanked},
        {"drawing", m_active && m_child && !m_paused},
        {"onBattery", m_battery.onBattery()},
        {"lock", m_sessionLock.stateName()},
        {"lockProblem", m_sessionLock.problem()},
        // Only ever true once the session said it locked.
        {"locked", m_sessionLock.state() == SessionLock::State::Locked},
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
    const QString wanted = m_settings.saver;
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
    m_paused = false;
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
    // Its own process group with a memory limit, as every saver child: ending it ends what it started.
    SaverChild::bound(m_child.get(), SaverChild::kFullScreenMemory);
    m_child->start(m_drowsel, arguments);
    // A saver that ends by itself takes what it started with it.
    connect(m_child.get(), &QProcess::finished, this, [pid = m_child->processId()] { SaverChild::endGroup(pid); });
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
    const qint64 pid = child->processId();
    // Whatever the saver started goes with it, even what ignores SIGTERM.
    connect(child, &QProcess::finished, child, [child, pid] {
        SaverChild::endGroup(pid);
        child->deleteLater();
    });
    // A saver stopped while the monitor was off must run to hear that it is to end.
    if (pid > 0)
        ::kill(-pid_t(pid), SIGCONT);
    if (hung) {
        SaverChild::endGroup(pid);
        return;
    }
    child->terminate();
    QTimer::singleShot(kEndMs, child, [pid] { SaverChild::endGroup(pid); });
}

std::uint32_t IdleDaemon::inhibit(const QString &owner, const QString &application)
{
    std::uint32_t cookie = m_nextCookie++;
    if (m_nextCookie == 0)
        m_nextCookie = 1;
    // The name is another program's text: shown in the status, the panel and the log, it is kept short and
    // plain.
    m_inhibitions.insert(cookie, {owner, safeText(application, kNameLength)});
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
