#pragma once

#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class ScreenSaverView;

// The screen saver over a Wayland compositor that offers the layer shell: on every output a surface in the
// overlay layer, above windows, panels and notifications, showing the frames of an off-screen view drawn at the
// output's size in device pixels. Outputs that come get a surface and a view of their own; outputs that go lose
// theirs. A key, a click, a turn of the wheel, pointer motion further than the jitter, or the pointer crossing to
// another output ends it.
class LayerShellScreens {
public:
    // Makes an off-screen view of `devicePixels`, and starts one so that it draws only when asked.
    using MakeView = std::function<std::unique_ptr<ScreenSaverView>(QSize devicePixels)>;
    using StartView = std::function<void(ScreenSaverView *)>;

    // Whether the screen saver should go this way: a Wayland session whose compositor offers the layer shell,
    // QT_QPA_PLATFORM not forcing another window system, and DROWSEL_LAYER_SHELL not "0" (which keeps Qt's
    // full-screen windows). Asked before the application
    // object exists (a connection of its own, closed again), so that Qt can be left off the display.
    static bool wanted();
    // Connects and puts up the surfaces; null, with `error` saying why, when the compositor cannot be reached
    // or offers no layer shell. An OpenGL saver draws straight into its surface; the others' frames are copied
    // there.
    static std::unique_ptr<LayerShellScreens> open(MakeView make, StartView start, std::function<void()> ended,
                                                   QString *error);
    ~LayerShellScreens();
    LayerShellScreens(const LayerShellScreens &) = delete;
    LayerShellScreens &operator=(const LayerShellScreens &) = delete;

    struct Impl;

private:
    explicit LayerShellScreens(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};
