#pragma once

#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class ScreenSaverView;

// The screen saver in a Wayland session, on surfaces of its own on a connection of its own: on every output a
// surface in the overlay layer, above windows, panels and notifications, where the compositor offers the layer
// shell (and DROWSEL_LAYER_SHELL is not "0"), else a window made full screen on that output. Each shows the
// frames of a view drawn at the output's size in device pixels. Outputs that come get a surface and a view of
// their own; outputs that go lose theirs. A key, a click, a turn of the wheel, pointer motion further than the
// jitter, or the pointer crossing to another output ends it.
class WaylandScreens {
public:
    // Makes an off-screen view of `devicePixels`, and starts one so that it draws only when asked.
    using MakeView = std::function<std::unique_ptr<ScreenSaverView>(QSize devicePixels)>;
    using StartView = std::function<void(ScreenSaverView *)>;

    // Whether the screen saver should go this way: a Wayland session whose compositor offers the layer shell or
    // xdg-shell windows, and QT_QPA_PLATFORM not forcing another window system. Asked before the application
    // object exists (a connection of its own, closed again), so that Qt can be left off the display.
    static bool wanted();
    // Connects and puts up the surfaces; null, with `error` saying why, when the compositor cannot be reached
    // or offers neither shell. An OpenGL saver draws straight into its surface; the others' frames are copied
    // there.
    static std::unique_ptr<WaylandScreens> open(MakeView make, StartView start, std::function<void()> ended,
                                                   QString *error);
    ~WaylandScreens();
    WaylandScreens(const WaylandScreens &) = delete;
    WaylandScreens &operator=(const WaylandScreens &) = delete;

    struct Impl;

private:
    explicit WaylandScreens(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};
