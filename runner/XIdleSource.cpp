/*
 * Turns the X screen-saver extension's idle time, read on the source's own xcb connection, into
 * the Timeout and Quiet watches of IdleSource. create checks the extension and the screen. The
 * constructor interns the atoms for the full-screen check and watches the connection's descriptor,
 * so that a broken connection stops polling and emits closed. arm resets a watch and polls at
 * once. poll reads the idle time, reports each watch going idle or resuming, and rearms its
 * single-shot timer only while a watch is set and the connection is sound.
 */
#include "runner/XIdleSource.h"

#include <QSocketNotifier>

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// While a watch is idle, polls come every 250 ms so that input is noticed quickly; kMinSleepMs
// keeps a watch just short of its time from polling in a tight loop; kMaxSleepMs caps any sleep at
// a minute.
constexpr int kIdlePollMs = 250;
constexpr int kMinSleepMs = 200;
constexpr int kMaxSleepMs = 60000;

} // namespace

// Every failure after the null check disconnects `c`, so the caller's connection is consumed
// whether or not a source comes back.
std::unique_ptr<IdleSource> XIdleSource::create(xcb_connection_t *c, int screen)
{
    if (!c)
        return nullptr;
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_screensaver_id);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // The walk stops when the roots run out, so a screen index past the last leaves `it.rem` at 0
    // and is refused below.
    for (int i = 0; i < screen && it.rem; ++i)
        xcb_screen_next(&it);
    if (!ext || !ext->present || screen < 0 || !it.rem) {
        xcb_disconnect(c);
        return nullptr;
    }
    return std::unique_ptr<IdleSource>(new XIdleSource(c, it.data->root));
}

XIdleSource::XIdleSource(xcb_connection_t *c, std::uint32_t root) : m_connection(c), m_root(root)
{
    // An atom whose reply fails is 0, which makes fullScreenWindowActive answer false.
    auto atom = [c](const char *name) {
        xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, strlen(name), name), nullptr);
        std::uint32_t a = r ? r->atom : 0;
        free(r);
        return a;
    };
    m_activeAtom = atom("_NET_ACTIVE_WINDOW");
    m_stateAtom = atom("_NET_WM_STATE");
    m_fullScreenAtom = atom("_NET_WM_STATE_FULLSCREEN");
    m_poll.setSingleShot(true);
    connect(&m_poll, &QTimer::timeout, this, &XIdleSource::poll);
    // Events on this connection are drained and dropped; only a connection error matters here.
    m_closing = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    connect(m_closing.get(), &QSocketNotifier::activated, this, [this] {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            free(event);
        if (!xcb_connection_has_error(m_connection))
            return;
        // The notifier is disabled so the dead socket cannot fire it again, and polling stops
        // before closed is emitted.
        m_closing->setEnabled(false);
        m_poll.stop();
        emit closed("the X display");
    });
}

XIdleSource::~XIdleSource()
{
    // The notifier watches the connection's descriptor, so it goes before the connection is
    // closed.
    m_closing.reset();
    xcb_disconnect(m_connection);
}

bool XIdleSource::fullScreenWindowActive() const
{
    if (!m_activeAtom || !m_stateAtom || !m_fullScreenAtom)
        return false;
    xcb_get_property_reply_t *active = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, m_activeAtom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t window = XCB_NONE;
    // The active-window property must be one 32-bit value, at least 4 bytes, to hold a window id.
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
        // The length is in bytes, so dividing by 4 gives the count of atoms; at most 64 were asked
        // for.
        const int n = xcb_get_property_value_length(state) / 4;
        full = std::find(atoms, atoms + n, m_fullScreenAtom) != atoms + n;
    }
    free(state);
    return full;
}

std::uint32_t XIdleSource::idleMs() const
{
    xcb_screensaver_query_info_reply_t *reply = xcb_screensaver_query_info_reply(
        m_connection, xcb_screensaver_query_info(m_connection, m_root), nullptr);
    if (!reply)
        return 0;
    std::uint32_t ms = reply->ms_since_user_input;
    free(reply);
    return ms;
}

void XIdleSource::arm(Watch w, qint64 ms)
{
    m_ms[w] = ms;
    m_idle[w] = false;
    // A zero interval polls on the next turn of the event loop, so the sleep is worked out again
    // against the new threshold.
    m_poll.start(0);
}

void XIdleSource::disarm(Watch w)
{
    // The timer is left running; the next poll finds no watch set and does not restart it.
    m_ms[w] = 0;
    m_idle[w] = false;
}

void XIdleSource::poll()
{
    const std::uint32_t idle = idleMs();
    // The idle time went down: input came since the last look.
    const bool input = idle < m_lastIdleMs;
    m_lastIdleMs = idle;
    qint64 sleep = kMaxSleepMs;
    bool watching = false;
    for (Watch w : {Timeout, Quiet}) {
        if (m_ms[w] == 0)
            continue;
        watching = true;
        if (m_idle[w] && input) {
            m_idle[w] = false;
            watchResumed(w);
        }
        // Example: a 600000 ms watch at 120000 ms idle gives max(480000, 200) = 480000, capped to
        // 60000; at 599900 ms idle the 100 ms left is raised to 200.
        if (!m_idle[w] && idle >= m_ms[w]) {
            m_idle[w] = true;
            watchIdled(w);
        }
        // No input makes the idle time grow faster: sleep until the watch could be reached.
        sleep = std::min<qint64>(sleep, m_idle[w] ? kIdlePollMs : std::max<qint64>(m_ms[w] - idle, kMinSleepMs));
    }
    // With no watch set the timer stays off until arm starts it again.
    if (watching && m_connection && !xcb_connection_has_error(m_connection))
        m_poll.start(int(sleep));
}
