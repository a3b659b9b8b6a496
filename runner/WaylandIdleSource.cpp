/*
 * Implements the IdleSource watches on the compositor's idle protocol. create() picks
 * ext-idle-notify-v1 when the connection offers it, else org_kde_kwin_idle, and takes the
 * connection over, making it a Qt child. arm() replaces a watch slot with a new protocol object
 * holding the timeout for the seat. The compositor's idled and resumed events come through one
 * shared listener to notified(), which finds the object's slot and calls the base class.
 */
#include "runner/WaylandIdleSource.h"

#include "runner/WaylandConnection.h"

#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"

#include <algorithm>

namespace {

// Both protocols' watches send the same two events, without arguments.
struct WatchListener {
    void (*idled)(void *data, wl_proxy *watch);
    void (*resumed)(void *data, wl_proxy *watch);
};
// These check that each protocol's listener struct is the same size as the two-entry table that
// arm() passes for both.
static_assert(sizeof(WatchListener) == sizeof(ext_idle_notification_v1_listener));
static_assert(sizeof(WatchListener) == sizeof(org_kde_kwin_idle_timeout_listener));

} // namespace

std::unique_ptr<IdleSource> WaylandIdleSource::create(std::unique_ptr<WaylandConnection> &connection)
{
    // Every watch needs the seat, so without one no source is made; on any null return the
    // connection is left with the caller.
    if (!connection || !connection->seat())
        return nullptr;
    Protocol protocol = Protocol::ExtIdleNotify;
    void *notifier = connection->bind(&ext_idle_notifier_v1_interface, 1);
    if (!notifier) {
        protocol = Protocol::KdeIdle;
        notifier = connection->bind(&org_kde_kwin_idle_interface, 1);
    }
    if (!notifier)
        return nullptr;
    return std::unique_ptr<IdleSource>(
        new WaylandIdleSource(std::move(connection), protocol, static_cast<wl_proxy *>(notifier)));
}

WaylandIdleSource::WaylandIdleSource(std::unique_ptr<WaylandConnection> connection, Protocol protocol,
                                     wl_proxy *notifier)
    : m_connection(connection.release()), m_protocol(protocol), m_notifier(notifier)
{
    // As a Qt child the connection is deleted by QObject's destructor, after this class's
    // destructor body has released the protocol objects.
    m_connection->setParent(this);
    connect(m_connection, &WaylandConnection::closed, this, [this] { emit closed("the Wayland connection"); });
}

WaylandIdleSource::~WaylandIdleSource()
{
    for (Watch w : {Timeout, Quiet})
        disarm(w);
    if (m_protocol == Protocol::ExtIdleNotify)
        ext_idle_notifier_v1_destroy(reinterpret_cast<ext_idle_notifier_v1 *>(m_notifier));
    else
        org_kde_kwin_idle_destroy(reinterpret_cast<org_kde_kwin_idle *>(m_notifier));
    // Sends the destroy requests while the connection still exists.
    m_connection->flush();
}

QString WaylandIdleSource::name() const
{
    return m_protocol == Protocol::ExtIdleNotify ? QStringLiteral("ext-idle-notify-v1")
                                                 : QStringLiteral("org_kde_kwin_idle");
}

void WaylandIdleSource::arm(Watch w, qint64 ms)
{
    disarm(w);
    // The protocols' timeout is 32-bit milliseconds, so longer waits are clamped to UINT32_MAX,
    // about 49.7 days.
    const auto timeout = std::uint32_t(std::min<qint64>(ms, UINT32_MAX));
    wl_seat *seat = m_connection->seat();
    if (m_protocol == Protocol::ExtIdleNotify)
        m_watches[w] = reinterpret_cast<wl_proxy *>(ext_idle_notifier_v1_get_idle_notification(
            reinterpret_cast<ext_idle_notifier_v1 *>(m_notifier), timeout, seat));
    else
        m_watches[w] = reinterpret_cast<wl_proxy *>(
            org_kde_kwin_idle_get_idle_timeout(reinterpret_cast<org_kde_kwin_idle *>(m_notifier), seat, timeout));
    static const WatchListener listener{&WaylandIdleSource::onIdled, &WaylandIdleSource::onResumed};
    wl_proxy_add_listener(m_watches[w], reinterpret_cast<void (**)(void)>(const_cast<WatchListener *>(&listener)),
                          this);
    m_connection->flush();
}

void WaylandIdleSource::disarm(Watch w)
{
    if (!m_watches[w])
        return;
    if (m_protocol == Protocol::ExtIdleNotify)
        ext_idle_notification_v1_destroy(reinterpret_cast<ext_idle_notification_v1 *>(m_watches[w]));
    else
        org_kde_kwin_idle_timeout_release(reinterpret_cast<org_kde_kwin_idle_timeout *>(m_watches[w]));
    m_watches[w] = nullptr;
    m_connection->flush();
}

void WaylandIdleSource::onIdled(void *data, wl_proxy *watch)
{
    static_cast<WaylandIdleSource *>(data)->notified(watch, true);
}

void WaylandIdleSource::onResumed(void *data, wl_proxy *watch)
{
    static_cast<WaylandIdleSource *>(data)->notified(watch, false);
}

void WaylandIdleSource::notified(wl_proxy *watch, bool idle)
{
    // An object found in neither slot gives WatchCount, and its event is dropped.
    const auto w = Watch(std::find(m_watches, m_watches + WatchCount, watch) - m_watches);
    if (w == WatchCount)
        return;
    if (idle)
        watchIdled(w);
    else
        watchResumed(w);
}
