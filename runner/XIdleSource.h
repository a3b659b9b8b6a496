#pragma once

#include "runner/IdleSource.h"

#include <QTimer>

#include <cstdint>
#include <memory>

class QSocketNotifier;

// The X screen-saver extension's idle time, read on a connection of the source's own. The idle time is
// read when a watch could next be reached, and every quarter second while one is idle, to see input come.
class XIdleSource : public IdleSource {
    Q_OBJECT
public:
    // Takes over `connection`; null when the display lacks the extension (the connection is closed).
    static std::unique_ptr<IdleSource> create(xcb_connection_t *connection, int screen);
    ~XIdleSource() override;
    QString name() const override { return QStringLiteral("X11 screen-saver extension"); }
    xcb_connection_t *xConnection() const override { return m_connection; }
    // Whether the window the window manager calls active (_NET_ACTIVE_WINDOW) is full screen.
    bool fullScreenWindowActive() const override;

protected:
    void arm(Watch w, qint64 ms) override;
    void disarm(Watch w) override;

private:
    XIdleSource(xcb_connection_t *connection, std::uint32_t root);
    // Milliseconds since the last key or pointer input on the display; 0 when it cannot be read.
    std::uint32_t idleMs() const;
    void poll();

    xcb_connection_t *m_connection;
    std::uint32_t m_root;
    std::uint32_t m_activeAtom = 0, m_stateAtom = 0, m_fullScreenAtom = 0;
    // Wakes when the connection has something to read: nothing but its closing, for this source.
    std::unique_ptr<QSocketNotifier> m_closing;
    QTimer m_poll;
    qint64 m_ms[WatchCount] = {};
    bool m_idle[WatchCount] = {};
    std::uint32_t m_lastIdleMs = 0;
};
