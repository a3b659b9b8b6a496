#pragma once

#include "platform/PlatformExport.h"

#include <QImage>

#include <memory>
#include <vector>

class QWidget;
struct wl_display;
struct wl_surface;

// What a view asks of its OpenGL context: the pixel format of a platform attribute list.
struct DROWSEL_PLATFORM_API GLPixelFormat {
    // Attribute names and their numbers in a pixel-format list ended by 0.
    enum Attribute : int {
        DoubleBuffer = 5,
        ColorSize = 8,
        AlphaSize = 11,
        DepthSize = 12,
        SampleBuffers = 55,
        Samples = 56,
    };

    int colorSize = 0;
    int alphaSize = 0;
    int depthSize = 0;
    bool doubleBuffer = false;
    int sampleBuffers = 0;
    int samples = 0;

    // Reads a 0-ended list; attributes with a value are followed by it.
    static GLPixelFormat fromAttributes(const std::vector<int> &list);
    // Samples per pixel to ask the driver for: none without sample buffers, 4 when buffers come without a count.
    int effectiveSamples() const;
};

// The OpenGL context of a view, compatibility profile. On screen it draws into a native window of its own that
// covers the view, and a flush swaps that window's buffers; off screen (no window system, or a view never
// shown) it is a context of Mesa's EGL without a window system drawing into a framebuffer object of the view's
// size.
class DROWSEL_PLATFORM_API GLContext {
public:
    virtual ~GLContext();

    // A context for the view, or null when none can be made with that format. `offScreen` asks for the
    // framebuffer-object context even where a window system exists.
    static std::unique_ptr<GLContext> create(QWidget *view, const GLPixelFormat &format, bool offScreen);
    // Whether a view should draw off screen: not shown on a screen, or no window system to show it.
    static bool wantsOffScreen(const QWidget *view);
    // Sends a view's frames straight into a Wayland surface its caller owns (the screen saver's overlay
    // surfaces), on the caller's connection; set before the view's GL starts. The caller paces the frames.
    static void drawIntoSurface(QWidget *view, wl_display *display, wl_surface *surface);
    // Frames a view's context has swapped into such a surface so far; -1 when it has no such context.
    static long surfaceSwaps(const QWidget *view);

    virtual void makeCurrent() = 0;
    // Clears the thread's current context.
    virtual void doneCurrent() = 0;
    // Follows the view's current size.
    virtual void update() = 0;
    // Shows what was drawn since the last flush: on screen, one swap of the window's buffers.
    virtual void flushBuffer() = 0;
    virtual void setSwapInterval(int interval) = 0;
    // The last frame, in device pixels.
    virtual QImage grabFrame() = 0;
    virtual bool isOffScreen() const = 0;
    // Shows or hides what the context draws on screen, uncovering the view (which then paints itself).
    virtual void setShown(bool) {}

protected:
    GLContext() = default;
};
