#pragma once

#include "runner/IdleSource.h"

struct wl_proxy;
class WaylandConnection;

// Idle notifications from the Wayland compositor: ext-idle-notify-v1, or KDE's org_kde_kwin_idle (KWin, and
// sway 1.7, which has no other). Both are "tell me after N ms without input, and when input comes again";
// the compositor holds them off itself while a client inhibits idling (zwp_idle_inhibit_manager_v1).
class WaylandIdleSource : public IdleSource {
    Q_OBJECT
public:
    // The protocol `connection` offers (ext-idle-notify-v1 first), or null when it offers neither or no seat.
    // The source takes the connection over.
    static std::unique_ptr<IdleSource> create(std::unique_ptr<WaylandConnection> &connection);
    ~WaylandIdleSource() override;
    QString name() const override;

protected:
    void arm(Watch w, qint64 ms) override;
    void disarm(Watch w) override;

private:
    enum class Protocol { ExtIdleNotify, KdeIdle };
    WaylandIdleSource(std::unique_ptr<WaylandConnection> connection, Protocol protocol, wl_proxy *notifier);
    static void onIdled(void *data, wl_proxy *watch);
    static void onResumed(void *data, wl_proxy *watch);
    void notified(wl_proxy *watch, bool idle);

    WaylandConnection *m_connection;
    Protocol m_protocol;
    wl_proxy *m_notifier;
    wl_proxy *m_watches[WatchCount] = {};
};
