// Framebuffer-object entry points are exported by libGL; declare them before any header pulls in gl.h.
#define GL_GLEXT_PROTOTYPES 1
#include "platform/OffscreenGLContext.h"

#include "platform/PlatformLog.h"

#include <QOpenGLContext>
#include <QWidget>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

namespace {

// Whether this process made an EGL context: until it has, asking EGL anything would load its driver for nothing.
bool g_madeContext = false;

EGLDisplay surfacelessDisplay()
{
    static EGLDisplay display = [] {
        EGLDisplay d = EGL_NO_DISPLAY;
        auto getPlatformDisplay
            = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay)
            d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d == EGL_NO_DISPLAY || !eglInitialize(d, nullptr, nullptr)) {
            platform_log("no EGL display without a window system (EGL error 0x%x)", eglGetError());
            return EGL_NO_DISPLAY;
        }
        return d;
    }();
    return display;
}

} // namespace

OffscreenGLContext::OffscreenGLContext(QWidget *view, void *context, int samples)
    : m_view(view), m_context(context), m_samples(samples)
{
}

OffscreenGLContext::~OffscreenGLContext()
{
    makeCurrent();
    freeBuffers();
    doneCurrent();
    eglDestroyContext(surfacelessDisplay(), m_context);
}

std::unique_ptr<GLContext> OffscreenGLContext::create(QWidget *view, const GLPixelFormat &format)
{
    EGLDisplay display = surfacelessDisplay();
    if (display == EGL_NO_DISPLAY || !eglBindAPI(EGL_OPENGL_API))
        return nullptr;
    // Nothing is drawn to an EGL surface; only pbuffer-capable configurations exist without a window system.
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    if (!eglChooseConfig(display, attributes, &config, 1, &found) || found < 1)
        return nullptr;
    // No version asked for: a compatibility-profile context, as old-style hacks need.
    const EGLint contextAttributes[] = {EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    g_madeContext = true;
    int samples = format.effectiveSamples();
    if (samples > 0) {
        GLint most = 0;
        if (QOpenGLContext *qt = QOpenGLContext::currentContext())
            qt->doneCurrent();
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (most < samples) {
            eglDestroyContext(display, context);
            return nullptr;
        }
    }
    std::unique_ptr<OffscreenGLContext> c(new OffscreenGLContext(view, context, samples));
    c->makeCurrent();
    return c;
}

void OffscreenGLContext::releaseCurrent()
{
    if (g_madeContext && eglGetCurrentContext() != EGL_NO_CONTEXT)
        eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void OffscreenGLContext::makeCurrent()
{
    // One thread has one current context across GLX and EGL: let a window-system context go first.
    if (QOpenGLContext *qt = QOpenGLContext::currentContext())
        qt->doneCurrent();
    if (eglGetCurrentContext() != m_context)
        eglMakeCurrent(surfacelessDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, m_context);
    update();
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
}

void OffscreenGLContext::doneCurrent()
{
    if (eglGetCurrentContext() == m_context)
        eglMakeCurrent(surfacelessDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void OffscreenGLContext::update()
{
    qreal ratio = m_view->devicePixelRatioF();
    int width = qMax(1, int(m_view->width() * ratio));
    int height = qMax(1, int(m_view->height() * ratio));
    if (width == m_width && height == m_height)
        return;
    if (eglGetCurrentContext() != m_context)
        return; // allocated on the next makeCurrent
    allocate(width, height);
}

void OffscreenGLContext::allocate(int width, int height)
{
    freeBuffers();
    m_width = width;
    m_height = height;
    auto renderbuffer = [&](GLenum internal, int samples) {
        GLuint rb = 0;
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (samples > 0)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internal, width, height);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, internal, width, height);
        return rb;
    };
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    m_color = renderbuffer(GL_RGBA8, m_samples);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_color);
    m_depth = renderbuffer(GL_DEPTH24_STENCIL8, m_samples);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    if (m_samples > 0) {
        glGenFramebuffers(1, &m_resolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m_resolveFbo);
        m_resolveColor = renderbuffer(GL_RGBA8, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_resolveColor);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        platform_log("off-screen framebuffer of %dx%d is incomplete", width, height);
    // Like a window's drawable, a new framebuffer is seen whole until the hack sets a viewport.
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    while (glGetError() != GL_NO_ERROR) {
    }
}

void OffscreenGLContext::freeBuffers()
{
    GLuint fbos[] = {m_fbo, m_resolveFbo};
    GLuint rbs[] = {m_color, m_depth, m_resolveColor};
    if (m_fbo)
        glDeleteFramebuffers(2, fbos);
    if (m_color)
        glDeleteRenderbuffers(3, rbs);
    m_fbo = m_color = m_depth = m_resolveFbo = m_resolveColor = 0;
    m_width = m_height = 0;
}

void OffscreenGLContext::flushBuffer()
{
    glFlush();
}

QImage OffscreenGLContext::grabFrame()
{
    makeCurrent();
    GLint readFbo = GLint(m_fbo);
    if (m_samples > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFbo);
        glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        readFbo = GLint(m_resolveFbo);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(readFbo));
    // Read in the renderer's own byte order (blue, green, red, alpha: Qt's 32-bit pixels on a little-endian
    // machine), which Mesa copies without converting pixel by pixel. Both images are kept from frame to frame:
    // a saver shown full screen is read back every frame, and fresh pages for each would cost more than the
    // copy. (A frame the caller still holds is left alone: writing to it makes a new one.)
    if (m_read.size() != QSize(m_width, m_height)) {
        m_read = QImage(m_width, m_height, QImage::Format_ARGB32);
        m_frame = QImage(m_width, m_height, QImage::Format_RGB32);
    }
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, m_width, m_height, GL_BGRA, GL_UNSIGNED_BYTE, m_read.bits());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    // GL rows run bottom to top; the frame is opaque like a window.
    for (int y = 0; y < m_height; ++y) {
        const auto *from = reinterpret_cast<const quint32 *>(m_read.constScanLine(m_height - 1 - y));
        auto *to = reinterpret_cast<quint32 *>(m_frame.scanLine(y));
        for (int x = 0; x < m_width; ++x)
            to[x] = from[x] | 0xff000000u;
    }
    return m_frame;
}
