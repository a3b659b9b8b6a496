#pragma once

#include "platform/GLContext.h"

#include <QImage>

#include <memory>

class QWidget;

// A context of Mesa's EGL without a window system (the surfaceless platform) that draws into a framebuffer
// object of the view's size; needs no X server. The EGL display is set up once per process.
class OffscreenGLContext final : public GLContext {
public:
    ~OffscreenGLContext() override;

    static std::unique_ptr<GLContext> create(QWidget *view, const GLPixelFormat &format);
    // Releases an EGL context current on this thread, so that a window-system context can be made current.
    static void releaseCurrent();

    void makeCurrent() override;
    void doneCurrent() override;
    void update() override;
    void flushBuffer() override;
    void setSwapInterval(int) override {}
    QImage grabFrame() override;
    bool isOffScreen() const override { return true; }

private:
    OffscreenGLContext(QWidget *view, void *context, int samples);
    void allocate(int width, int height);
    void freeBuffers();

    QWidget *m_view;
    void *m_context;
    int m_samples;
    int m_width = 0;
    int m_height = 0;
    // The framebuffer drawn into; with multisampling it is resolved into the single-sampled one to be read.
    unsigned m_fbo = 0, m_color = 0, m_depth = 0;
    unsigned m_resolveFbo = 0, m_resolveColor = 0;
    QImage m_read, m_frame; // the last frame read back, kept for the next
};
