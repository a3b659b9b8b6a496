#pragma once

#include <QByteArray>
#include <QObject>

#include <cstdint>
#include <memory>
#include <vector>

class QSocketNotifier;
struct wl_display;
struct wl_interface;
struct wl_registry;
struct wl_seat;

// A connection of the daemon's own to the Wayland compositor, read from the event loop as events come (never
// waiting on the compositor once made), with the globals the compositor offers.
class WaylandConnection : public QObject {
    Q_OBJECT
public:
    // The compositor WAYLAND_DISPLAY names (wayland-0 when unset); null when it cannot be reached.
    static std::unique_ptr<WaylandConnection> open();
    ~WaylandConnection() override;

    bool offers(const char *interface) const;
    // Binds the first global of `interface` at its version or `version`, whichever is lower; null if none.
    void *bind(const wl_interface *interface, std::uint32_t version);
    // The first seat, bound once.
    wl_seat *seat();
    // Sends the requests made so far.
    void flush();

signals:
    // The compositor closed the connection (or broke it): the session is over.
    void closed();

private:
    explicit WaylandConnection(wl_display *display);
    void readEvents();
    void fail();

    struct Global {
        std::uint32_t name;
        QByteArray interface;
        std::uint32_t version;
    };
    static void global(void *data, wl_registry *, std::uint32_t name, const char *interface, std::uint32_t version);
    static void globalRemove(void *, wl_registry *, std::uint32_t) {}

    wl_display *m_display = nullptr;
    wl_registry *m_registry = nullptr;
    wl_seat *m_seat = nullptr;
    std::vector<Global> m_globals;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
