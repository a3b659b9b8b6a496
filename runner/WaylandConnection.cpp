/*
 * Keeps a Wayland display connection for the daemon. open() connects and does one roundtrip, so
 * the registry listener has recorded every global before offers() and bind() search that list;
 * seat() binds the first seat on first use. After that, events are read only when a
 * QSocketNotifier reports the socket readable. Any error from dispatching or flushing disables the
 * notifier and emits closed().
 */
#include "runner/WaylandConnection.h"

#include <QSocketNotifier>

#include <cerrno>

#include <wayland-client.h>

#include <algorithm>

std::unique_ptr<WaylandConnection> WaylandConnection::open()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return nullptr;
    // Made before the roundtrip because its constructor installs the registry listener that the
    // roundtrip's global events reach; returning null afterwards destroys it and disconnects.
    std::unique_ptr<WaylandConnection> c(new WaylandConnection(display));
    // The one wait: the globals must be known before a source is chosen.
    if (wl_display_roundtrip(display) < 0)
        return nullptr;
    return c;
}

WaylandConnection::WaylandConnection(wl_display *display) : m_display(display)
{
    static const wl_registry_listener listener{&WaylandConnection::global, &WaylandConnection::globalRemove};
    m_registry = wl_display_get_registry(display);
    wl_registry_add_listener(m_registry, &listener, this);
    m_notifier = std::make_unique<QSocketNotifier>(wl_display_get_fd(display), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &WaylandConnection::readEvents);
}

WaylandConnection::~WaylandConnection()
{
    // The notifier goes first so no read is started on a display being torn down; the seat proxy
    // is destroyed before the registry and display it came from.
    m_notifier.reset();
    if (m_seat)
        wl_proxy_destroy(reinterpret_cast<wl_proxy *>(m_seat));
    wl_registry_destroy(m_registry);
    wl_display_disconnect(m_display);
}

void WaylandConnection::global(void *data, wl_registry *, std::uint32_t name, const char *interface,
                               std::uint32_t version)
{
    static_cast<WaylandConnection *>(data)->m_globals.push_back({name, interface, version});
}

bool WaylandConnection::offers(const char *interface) const
{
    return std::any_of(m_globals.begin(), m_globals.end(), [&](const Global &g) { return g.interface == interface; });
}

void *WaylandConnection::bind(const wl_interface *interface, std::uint32_t version)
{
    for (const Global &g : m_globals)
        if (g.interface == interface->name)
            return wl_registry_bind(m_registry, g.name, interface, std::min(version, g.version));
    return nullptr;
}

wl_seat *WaylandConnection::seat()
{
    if (!m_seat)
        m_seat = static_cast<wl_seat *>(bind(&wl_seat_interface, 1));
    return m_seat;
}

void WaylandConnection::flush()
{
    // A full socket (EAGAIN) keeps the requests queued; the next read sends them.
    if (wl_display_flush(m_display) < 0 && errno != EAGAIN)
        fail();
}

void WaylandConnection::readEvents()
{
    // prepare_read refuses while events are already queued; those are dispatched first, as
    // libwayland requires before a read.
    while (wl_display_prepare_read(m_display) != 0)
        if (wl_display_dispatch_pending(m_display) < 0)
            return fail();
    wl_display_flush(m_display);
    // The socket is readable, so this reads what is there without waiting; end of file is an error.
    if (wl_display_read_events(m_display) < 0 || wl_display_dispatch_pending(m_display) < 0)
        return fail();
    flush();
}

void WaylandConnection::fail()
{
    // The notifier's enabled state is the only closed flag, so closed() is emitted at most once
    // however many errors follow.
    if (!m_notifier->isEnabled())
        return;
    m_notifier->setEnabled(false);
    emit closed();
}
