#pragma once

// A full-screen Wayland toplevel (xdg-shell) with an EGL context current on it, without Qt: the floor a GL view
// on a Wayland screen is measured against. Its header names no Wayland or EGL type, as BareGLXWindow's names
// no X type.
class BareWaylandWindow {
public:
    // Full screen on the output the compositor chooses, configured and waited for; the context is current.
    // Null when there is no Wayland display, no xdg-shell or no EGL configuration.
    static BareWaylandWindow *open();
    ~BareWaylandWindow();
    // The size the compositor gave.
    int width() const;
    int height() const;
    // One swap (paced by the compositor's frame callbacks), then the events that came meanwhile.
    void swapBuffers();

private:
    BareWaylandWindow() = default;
    struct Parts;
    Parts *m = nullptr;
};
