#pragma once

#include "platform/GLContext.h"

#include <memory>

struct wl_display;
struct wl_surface;
struct wl_egl_window;

// A context that draws into a Wayland surface its caller owns (the screen saver's overlay surfaces): Mesa's
// EGL on the caller's connection, a window surface over the wl_surface, and a flush that swaps, which attaches
// and commits the new frame. Swaps never wait for the compositor: the surface's owner paces the frames.
class SurfaceGLContext final : public GLContext {
public:
    ~SurfaceGLContext() override;

    // Null when EGL cannot draw there with that format.
    static std::unique_ptr<GLContext> create(QWidget *view, const GLPixelFormat &format, wl_display *display,
                                             wl_surface *surface);

    void makeCurrent() override;
    void doneCurrent() override;
    void update() override;
    void flushBuffer() override;
    void setSwapInterval(int) override {}
    QImage grabFrame() override;
    bool isOffScreen() const override { return false; }

    // Frames swapped so far.
    long swaps() const { return m_swaps; }
    // The context of this kind drawing for a view, or null.
    static const SurfaceGLContext *of(const QWidget *view);

private:
    SurfaceGLContext(QWidget *view, void *display, void *config, void *context, wl_egl_window *window,
                     void *surface, QSize size);

    QWidget *m_view;
    void *m_display, *m_config, *m_context;
    wl_egl_window *m_window;
    void *m_surface;
    QSize m_size;
    long m_swaps = 0;
};
