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
#include <QProcessEnvironment>
#include <QRandomGenerator>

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

UserDefaults &daemonDefaults()
{
    UserDefaults &d = UserDefaults::forDomain("org.drowsel.daemon");
    static bool registered = false;
    if (!registered) {
        d.registerDefaults({{"timeoutMinutes", 10.0}, {"saver", QString()}, {"cycleMinutes", 0.0}});
        registered = true;
    }
    return d;
}

int minutesToMs(const QVariant &v, double fallback)
{
    bool ok = false;
    double minutes = v.toDouble(&ok);
    if (!ok || !(minutes >= 0) || minutes > 24 * 60)
        minutes = fallback;
    return int(minutes * 60000);
}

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
    : QObject(parent), m_drowsel(drowselProgram), m_programDir(programDir), m_clock(display, screen)
{
    m_poll.setSingleShot(true);
    connect(&m_poll, &QTimer::timeout, this, &IdleDaemon::poll);
    m_cycle.setSingleShot(true);
    connect(&m_cycle, &QTimer::timeout, this, [this] {
        m_failures = 0;
        startSaver();
    });
    if (!m_clock.usable())
        platform_log("drowsel-daemon: cannot read the idle time from display \"%s\" (no X screen-saver "
                     "extension); only --activate starts the saver", qgetenv("DISPLAY").constData());
    m_poll.start(0);
}

IdleDaemon::~IdleDaemon()
{
    m_active = false;
    stopSaver();
    // The daemon goes: savers still closing get their last moments now.
    for (QProcess *child : findChildren<QProcess *>(Qt::FindDirectChildrenOnly)) {
        if (!child->waitForFinished(kEndMs)) {
            child->kill();
            child->waitForFinished(kEndMs);
        }
    }
}

int IdleDaemon::timeoutMs()
{
    return std::max(1000, minutesToMs(daemonDefaults().objectForKey("timeoutMinutes"), 10.0));
}

int IdleDaemon::cycleMs()
{
    return minutesToMs(daemonDefaults().objectForKey("cycleMinutes"), 0.0);
}

void IdleDaemon::poll()
{
    if (!m_active) {
        int timeout = timeoutMs();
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
    m_sinceActive.start();
    startSaver();
    m_poll.start(kActivePollMs);
}

void IdleDaemon::deactivate()
{
    if (!m_active)
        return;
    m_active = false;
    m_cycle.stop();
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

QString IdleDaemon::chooseSaver()
{
    const QStringList names = SaverLocator(m_programDir).saverNames();
    if (names.isEmpty())
        return QString();
    QString wanted = daemonDefaults().objectForKey("saver").toString();
    if (wanted.isEmpty())
        wanted = UserDefaults::forDomain("org.drowsel.runner").objectForKey("selectedSaverName").toString();
    // After a failure, or for the next cycle of a random choice, another saver than the last one.
    const bool another = m_failures > 0 || (wanted.compare("random", Qt::CaseInsensitive) == 0);
    if (wanted.compare("random", Qt::CaseInsensitive) == 0) {
        QStringList others = names;
        if (others.size() > 1)
            others.removeAll(m_lastSaver);
        return others.at(int(QRandomGenerator::global()->bounded(others.size())));
    }
    int at = std::max(0, int(names.indexOf(wanted)));
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(wanted, Qt::CaseInsensitive) == 0)
            at = i;
    if (another && !m_lastSaver.isEmpty() && names.size() > 1)
        at = (int(names.indexOf(m_lastSaver)) + m_failures) % int(names.size());
    return names[at];
}

void IdleDaemon::startSaver()
{
    stopSaver();
    QString saver = chooseSaver();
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
    m_child->start(m_drowsel, {"--fullscreen", "--", saver});
    int cycle = cycleMs();
    if (cycle > 0)
        m_cycle.start(cycle);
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

std::uint32_t IdleDaemon::inhibit(const QString &owner)
{
    std::uint32_t cookie = m_nextCookie++;
    if (m_nextCookie == 0)
        m_nextCookie = 1;
    m_inhibitions.insert(cookie, owner);
    return cookie;
}

void IdleDaemon::uninhibit(std::uint32_t cookie, const QString &owner)
{
    auto it = m_inhibitions.find(cookie);
    if (it == m_inhibitions.end() || it.value() != owner)
        return;
    m_inhibitions.erase(it);
    if (!inhibited())
        m_poll.start(0);
}

void IdleDaemon::dropOwner(const QString &owner)
{
    for (auto it = m_inhibitions.begin(); it != m_inhibitions.end();)
        it = it.value() == owner ? m_inhibitions.erase(it) : std::next(it);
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

uint InhibitService::Inhibit(const QString &, const QString &)
{
    const QString owner = caller();
    const uint cookie = m_daemon->inhibit(owner);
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
