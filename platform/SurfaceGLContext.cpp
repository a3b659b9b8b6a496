/*
 * Builds OpenGL contexts that draw into a caller-owned Wayland surface through EGL. create() gets
 * the connection's EGL display once, picks a config that prefers exactly 8 bits per colour channel
 * with no alpha, creates a context and a window surface over a wl_egl_window sized in device
 * pixels, makes it current and turns off swap throttling. Each live context registers itself by
 * view in a process-wide map that of() reads and the destructor clears. update() follows the
 * view's size, flushBuffer() presents by swapping, and grabFrame() reads back the frame being
 * drawn.
 */
#include "platform/SurfaceGLContext.h"

#include "platform/PlatformLog.h"

#include <QWidget>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <wayland-egl.h>

#include <map>
#include <vector>

namespace {

// One EGL display per connection, initialised once and kept: Mesa ties its state to the connection.
EGLDisplay displayFor(wl_display *connection)
{
    // Failures are cached too (as EGL_NO_DISPLAY), so a connection without EGL is not tried again
    // on each create().
    static std::map<wl_display *, EGLDisplay> displays;
    auto found = displays.find(connection);
    if (found != displays.end())
        return found->second;
    EGLDisplay d = EGL_NO_DISPLAY;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // Without the extension entry point d stays EGL_NO_DISPLAY, and create() returns null.
    if (getPlatformDisplay)
        d = getPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, connection, nullptr);
    if (d != EGL_NO_DISPLAY && !eglInitialize(d, nullptr, nullptr)) {
        platform_log("no EGL display on the Wayland connection (EGL error 0x%x)", eglGetError());
        d = EGL_NO_DISPLAY;
    }
    displays[connection] = d;
    return d;
}

// The contexts alive, by view.
std::map<const QWidget *, const SurfaceGLContext *> &contexts()
{
    // Holds plain pointers and owns nothing: the constructor adds the entry and the destructor
    // erases it.
    static std::map<const QWidget *, const SurfaceGLContext *> all;
    return all;
}

QSize devicePixels(const QWidget *view)
{
    const qreal ratio = view->devicePixelRatioF();
    // Rounded down and clamped to at least 1 a side: a 101-pixel width at ratio 1.5 gives 151, and
    // a zero width gives 1.
    return QSize(qMax(1, int(view->width() * ratio)), qMax(1, int(view->height() * ratio)));
}

} // namespace

std::unique_ptr<GLContext> SurfaceGLContext::create(QWidget *view, const GLPixelFormat &format,
                                                    wl_display *connection, wl_surface *surface)
{
    EGLDisplay display = displayFor(connection);
    // Binds desktop OpenGL (not GLES) for this thread before the config is chosen, so the context
    // created below is a desktop GL one.
    if (display == EGL_NO_DISPLAY || !eglBindAPI(EGL_OPENGL_API))
        return nullptr;
    // Depth falls back to 16 bits when the format asks for none, and a sample buffer is requested
    // only when samples is above zero.
    const int samples = format.effectiveSamples();
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                 EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                 EGL_DEPTH_SIZE, format.depthSize > 0 ? format.depthSize : 16,
                                 EGL_SAMPLE_BUFFERS, samples > 0 ? 1 : 0, EGL_SAMPLES, samples, EGL_NONE};
    // EGL ranks deeper colour first; 10-bit buffers would cost the compositor a conversion of every frame. The
    // first configuration of exactly 8 bits a channel, without alpha if there is one (the frame is opaque).
    EGLint count = 0;
    // The first call, with no array, only counts the matches; the second fills an array of exactly
    // that size.
    if (!eglChooseConfig(display, attributes, nullptr, 0, &count) || count < 1)
        return nullptr;
    std::vector<EGLConfig> configs(static_cast<std::size_t>(count));
    eglChooseConfig(display, attributes, configs.data(), count, &count);
    EGLConfig config = nullptr;
    int best = -1;
    for (EGLint i = 0; i < count; ++i) {
        EGLint red = 0, green = 0, blue = 0, alpha = 0;
        eglGetConfigAttrib(display, configs[size_t(i)], EGL_RED_SIZE, &red);
        eglGetConfigAttrib(display, configs[size_t(i)], EGL_GREEN_SIZE, &green);
        eglGetConfigAttrib(display, configs[size_t(i)], EGL_BLUE_SIZE, &blue);
        eglGetConfigAttrib(display, configs[size_t(i)], EGL_ALPHA_SIZE, &alpha);
        // 8/8/8 with alpha 0 ranks 2, 8/8/8/8 ranks 1, and 10/10/10/2 ranks 0. The strict > keeps
        // the first of equal rank, so EGL's own order breaks ties, and when no config is 8-bit the
        // first one is used.
        const int rank = red == 8 && green == 8 && blue == 8 ? (alpha == 0 ? 2 : 1) : 0;
        if (rank > best) {
            best = rank;
            config = configs[size_t(i)];
        }
    }
    // No version asked for: a compatibility-profile context, as old-style hacks need.
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    const QSize size = devicePixels(view);
    wl_egl_window *window = wl_egl_window_create(surface, size.width(), size.height());
    // When the native window cannot be made, no EGL surface is attempted and the error path below
    // runs.
    EGLSurface drawable = window ? eglCreateWindowSurface(display, config, EGLNativeWindowType(window), nullptr)
                                 : EGL_NO_SURFACE;
    if (drawable == EGL_NO_SURFACE) {
        if (window)
            wl_egl_window_destroy(window);
        eglDestroyContext(display, context);
        return nullptr;
    }
    // The constructor also registers the context for the view in contexts().
    std::unique_ptr<SurfaceGLContext> c(new SurfaceGLContext(view, display, config, context, window, drawable, size));
    // eglSwapInterval applies to the surface bound to the current context, so this context must be
    // current first.
    c->makeCurrent();
    // The owner of the surface waits for the compositor; a swap that waited too would stall the event loop.
    eglSwapInterval(display, 0);
    return c;
}

SurfaceGLContext::SurfaceGLContext(QWidget *view, void *display, void *config, void *context, wl_egl_window *window,
                                   void *surface, QSize size)
    : m_view(view), m_display(display), m_config(config), m_context(context), m_window(window), m_surface(surface),
      m_size(size)
{
    // One entry per view: a later context for the same view replaces the earlier entry.
    contexts()[view] = this;
}

const SurfaceGLContext *SurfaceGLContext::of(const QWidget *view)
{
    auto found = contexts().find(view);
    return found == contexts().end() ? nullptr : found->second;
}

SurfaceGLContext::~SurfaceGLContext()
{
    // The EGL surface is destroyed before the wl_egl_window it wraps, after the context is
    // released.
    contexts().erase(m_view);
    doneCurrent();
    eglDestroySurface(m_display, m_surface);
    wl_egl_window_destroy(m_window);
    eglDestroyContext(m_display, m_context);
}

void SurfaceGLContext::makeCurrent()
{
    // Skips eglMakeCurrent when this context and surface are already current, which is the usual
    // case on every frame.
    if (eglGetCurrentContext() != m_context || eglGetCurrentSurface(EGL_DRAW) != m_surface)
        eglMakeCurrent(m_display, m_surface, m_surface, m_context);
}

void SurfaceGLContext::doneCurrent()
{
    // Only releases when this context is current, so another context's binding is left alone.
    if (eglGetCurrentContext() == m_context)
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void SurfaceGLContext::update()
{
    const QSize size = devicePixels(m_view);
    // The native window is resized only when the device-pixel size changed; offsets 0, 0 keep its
    // top-left corner in place.
    if (size == m_size)
        return;
    m_size = size;
    wl_egl_window_resize(m_window, size.width(), size.height(), 0, 0);
}

void SurfaceGLContext::flushBuffer()
{
    makeCurrent();
    eglSwapBuffers(m_display, m_surface);
    // Counts every swap requested; read through swaps().
    ++m_swaps;
}

QImage SurfaceGLContext::grabFrame()
{
    // What is being drawn (a swap leaves the buffer undefined; this is for pictures of a frame in progress).
    makeCurrent();
    QImage read(m_size, QImage::Format_ARGB32);
    // QImage's ARGB32 stores each pixel as 0xAARRGGBB, which on little-endian machines is the byte
    // order GL_BGRA writes; rows are 4-byte multiples, so they match GL's default pack alignment.
    glReadPixels(0, 0, m_size.width(), m_size.height(), GL_BGRA, GL_UNSIGNED_BYTE, read.bits());
    // GL returns rows bottom-up, so the image is flipped vertically, and the alpha read back is
    // dropped by the RGB32 conversion.
    return read.mirrored().convertToFormat(QImage::Format_RGB32);
}
