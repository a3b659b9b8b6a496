#pragma once

#include "platform/GLContext.h"

#include <QImage>
#include <QPointer>

#include <memory>

class GLSurfaceWindow;
class QOpenGLContext;

// The on-screen context: it draws into a native window of its own that covers the view (a child window,
// inside a window container), and a flush swaps that window's buffers, from the view's tick. Nothing composes
// the frame again: no framebuffer object, no copy into the view's window.
class WindowGLContext final : public GLContext {
public:
    ~WindowGLContext() override;

    static std::unique_ptr<GLContext> create(QWidget *view, const GLPixelFormat &format);

    void makeCurrent() override;
    void doneCurrent() override;
    void update() override;
    void flushBuffer() override;
    // The window's format is fixed when it is made; the interval asked for then stays.
    void setSwapInterval(int) override {}
    QImage grabFrame() override;
    bool isOffScreen() const override { return false; }
    void setShown(bool shown) override;

    // Swaps a frame drawn before the window could show it, once it can.
    void windowExposed();

private:
    WindowGLContext(QWidget *view, GLSurfaceWindow *window, QWidget *container, std::unique_ptr<QOpenGLContext> gl);
    QImage readBuffer(unsigned buffer);
    void makeOpaque();

    QWidget *m_view;
    GLSurfaceWindow *m_window;
    QPointer<QWidget> m_container;
    std::unique_ptr<QOpenGLContext> m_gl;
    bool m_doubleBuffer;
    // The compositor blends the window by the alpha its frames leave (a Wayland one does): a frame's alpha
    // is set to opaque before it is shown, as an X11 window shows it.
    bool m_alphaShows;
    // The last frame went to the front buffer by a swap; until then it is in the buffer drawn into.
    bool m_swapped = false;
    // Drawn while the window could not show it yet: swapped at the first exposure.
    bool m_pending = false;
    // Once a frame has been asked for, each frame is copied before its swap, which leaves the back buffer
    // undefined on most drivers.
    bool m_keepsFrames = false;
    QImage m_kept;
};
