/*
 * Checks that the display a program will use can be opened, before Qt tries. forQt follows
 * QT_QPA_PLATFORM: Wayland is tested by connecting and at once disconnecting, xcb or an unset
 * platform goes to connect, and any other platform is not checked. connect opens an X connection
 * through DISPLAY and keeps it when it works. The destructor closes that connection unless take
 * has handed it to the caller, and a move transfers it.
 */
#include "runner/DisplayCheck.h"

#include <wayland-client.h>
#include <xcb/xcb.h>

DisplayCheck DisplayCheck::forQt()
{
    DisplayCheck check;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("wayland")) {
        // Qt aborts with several lines when it cannot reach the compositor.
        if (wl_display *d = wl_display_connect(nullptr)) {
            wl_display_disconnect(d);
        } else {
            check.m_state = State::Unreachable;
            check.m_problem =
                QString("cannot reach the Wayland display \"%1\"").arg(qEnvironmentVariable("WAYLAND_DISPLAY"));
        }
        return check;
    }
    // Any platform other than Wayland or xcb is left unchecked, and the check keeps its default
    // state.
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return check;
    check.connect();
    return check;
}

DisplayCheck DisplayCheck::forX11()
{
    DisplayCheck check;
    check.connect();
    return check;
}

void DisplayCheck::connect()
{
    // With DISPLAY unset, no connection is tried.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        m_state = State::None;
        // Said for both kinds of session: a user on Wayland looks for WAYLAND_DISPLAY, on X11 for DISPLAY.
        m_problem = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                        ? "neither WAYLAND_DISPLAY (Wayland) nor DISPLAY (X11) is set"
                        : "DISPLAY (X11) is not set, and QT_QPA_PLATFORM asks for X11 rather than Wayland";
        return;
    }
    const QString name = qEnvironmentVariable("DISPLAY");
    int screen = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screen);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        m_state = State::Unreachable;
        m_problem = QString("cannot open display \"%1\"").arg(name);
        return;
    }
    // The screen number parsed from DISPLAY must be one of the server's roots: ":0.2" on a
    // one-screen server fails here.
    if (screen < 0 || screen >= xcb_setup_roots_length(xcb_get_setup(c))) {
        xcb_disconnect(c);
        m_state = State::Unreachable;
        m_problem = QString("cannot open display \"%1\": it has no screen %2").arg(name).arg(screen);
        return;
    }
    m_connection = c;
    m_screen = screen;
}

DisplayCheck::DisplayCheck(DisplayCheck &&other) noexcept
    : m_state(other.m_state), m_problem(std::move(other.m_problem)), m_connection(other.m_connection),
      m_screen(other.m_screen)
{
    // The moved-from check no longer owns the connection, so its destructor does not close it.
    other.m_connection = nullptr;
}

DisplayCheck::~DisplayCheck()
{
    release();
}

void DisplayCheck::release()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    m_connection = nullptr;
}

xcb_connection_t *DisplayCheck::take()
{
    // After take, release and the destructor do nothing; the caller owns the connection and must
    // disconnect it.
    xcb_connection_t *c = m_connection;
    m_connection = nullptr;
    return c;
}
