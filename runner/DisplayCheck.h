#pragma once

#include <QString>

struct xcb_connection_t;

// Whether a program can reach the display it is about to use, asked before Qt opens it (Qt aborts with
// several lines when it cannot). The connection made to ask is held until release(), once the program has
// a connection of its own: an X server with no other client resets when its last client leaves, and
// refuses new connections while it does.
class DisplayCheck {
public:
    enum class State { Usable, None, Unreachable };

    // The display Qt will open, X11 or Wayland, as chooseSessionPlatform() or QT_QPA_PLATFORM chose it;
    // none to check for another platform.
    static DisplayCheck forQt();
    // The X display named by DISPLAY, whatever the Qt platform.
    static DisplayCheck forX11();

    DisplayCheck(DisplayCheck &&other) noexcept;
    DisplayCheck &operator=(DisplayCheck &&) = delete;
    ~DisplayCheck();

    State state() const { return m_state; }
    // Why the display cannot be used, as part of a line: "neither WAYLAND_DISPLAY (Wayland) nor DISPLAY (X11)
    // is set", "cannot open display \":9\"",
    // "cannot reach the Wayland display \"wayland-1\"".
    const QString &problem() const { return m_problem; }
    void release();
    // Hands the connection over to a caller that keeps it (null when there is none), with the number of
    // the screen DISPLAY names, which the display has.
    xcb_connection_t *take();
    int screen() const { return m_screen; }

private:
    DisplayCheck() = default;
    void connect();

    State m_state = State::Usable;
    QString m_problem;
    xcb_connection_t *m_connection = nullptr;
    int m_screen = 0;
};
