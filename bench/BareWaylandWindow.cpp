// The only file of the benchmarks that sees Wayland and EGL.
#include "bench/BareWaylandWindow.h"

#include "xdg-shell-client-protocol.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <wayland-client.h>
#include <wayland-egl.h>

#include <cstring>

namespace {

// What the window holds, seen by the event handlers too.
struct Session {
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_compositor *compositor = nullptr;
    xdg_wm_base *shell = nullptr;
    wl_surface *surface = nullptr;
    xdg_surface *shellSurface = nullptr;
    xdg_toplevel *toplevel = nullptr;
    wl_egl_window *eglWindow = nullptr;
    EGLDisplay eglDisplay = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface eglSurface = EGL_NO_SURFACE;
    int width = 0, height = 0;
    bool configured = false;
};

// Binds version 1 of the compositor and of xdg_wm_base as the registry announces them and ignores
// any other global; after one round trip, open fails if either is still null.
void global(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    auto *m = static_cast<Session *>(data);
    if (strcmp(interface, wl_compositor_interface.name) == 0)
        m->compositor = static_cast<wl_compositor *>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    else if (strcmp(interface, xdg_wm_base_interface.name) == 0)
        m->shell = static_cast<xdg_wm_base *>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
}
void globalRemoved(void *, wl_registry *, uint32_t) {}
const wl_registry_listener kRegistryListener = {global, globalRemoved};

// Answers each ping with its serial; an xdg-shell compositor may treat a client that does not
// answer as unresponsive.
void ping(void *, xdg_wm_base *shell, uint32_t serial)
{
    xdg_wm_base_pong(shell, serial);
}
const xdg_wm_base_listener kShellListener = {ping};

// Each configure is acknowledged before anything is drawn; setting configured here is what ends
// the wait loop in open.
void surfaceConfigure(void *data, xdg_surface *shellSurface, uint32_t serial)
{
    xdg_surface_ack_configure(shellSurface, serial);
    static_cast<Session *>(data)->configured = true;
}
const xdg_surface_listener kSurfaceListener = {surfaceConfigure};

// A toplevel configure comes before the surface configure that applies it, so only sizes sent
// before configured turns true are kept. A 0 by 0 size, which leaves the choice to the client, is
// skipped and left for open's default.
void toplevelConfigure(void *data, xdg_toplevel *, int32_t width, int32_t height, wl_array *)
{
    auto *m = static_cast<Session *>(data);
    // Full screen never changes size here; the first size given is the one drawn at.
    if (!m->configured && width > 0 && height > 0) {
        m->width = width;
        m->height = height;
    }
}
void toplevelClose(void *, xdg_toplevel *) {}
// The two trailing handlers are null; with version 1 of the shell bound, those events are not
// sent.
const xdg_toplevel_listener kToplevelListener = {toplevelConfigure, toplevelClose, nullptr, nullptr};

// The format the Engine's view asks for: 8 bits a channel with alpha, 16 bits of depth, double buffered.
EGLConfig chooseConfig(EGLDisplay display)
{
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                 EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                 EGL_DEPTH_SIZE, 16, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // A call that fails, or finds no match, yields null, which open turns into failure.
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1)
        return nullptr;
    return config;
}

} // namespace

// Parts is the Session itself, so the handlers, which get Session pointers, and the window share
// one object.
struct BareWaylandWindow::Parts : Session {};

BareWaylandWindow *BareWaylandWindow::open()
{
    // The window exists before anything can fail, so each failure path can delete it and let the
    // destructor release whatever was made so far, skipping handles still null or EGL_NO_*.
    auto *w = new BareWaylandWindow;
    w->m = new Parts;
    Parts *m = w->m;
    m->display = wl_display_connect(nullptr);
    if (!m->display) {
        delete w;
        return nullptr;
    }
    m->registry = wl_display_get_registry(m->display);
    wl_registry_add_listener(m->registry, &kRegistryListener, static_cast<Session *>(m));
    // One round trip delivers the registry's initial globals to global.
    wl_display_roundtrip(m->display);
    if (!m->compositor || !m->shell) {
        delete w;
        return nullptr;
    }
    xdg_wm_base_add_listener(m->shell, &kShellListener, static_cast<Session *>(m));
    m->surface = wl_compositor_create_surface(m->compositor);
    m->shellSurface = xdg_wm_base_get_xdg_surface(m->shell, m->surface);
    xdg_surface_add_listener(m->shellSurface, &kSurfaceListener, static_cast<Session *>(m));
    m->toplevel = xdg_surface_get_toplevel(m->shellSurface);
    xdg_toplevel_add_listener(m->toplevel, &kToplevelListener, static_cast<Session *>(m));
    xdg_toplevel_set_title(m->toplevel, "bare_engine_window");
    // A null output lets the compositor choose the screen.
    xdg_toplevel_set_fullscreen(m->toplevel, nullptr);
    // The first commit has no buffer and asks for the first configure; the loop dispatches until
    // surfaceConfigure has acknowledged it, and a dispatch error returns null.
    wl_surface_commit(m->surface);
    while (!m->configured)
        if (wl_display_dispatch(m->display) < 0) {
            delete w;
            return nullptr;
        }
    // Example: a compositor that sends only 0 by 0 leaves width and height at 0, and the window is
    // made 1280 by 720.
    if (m->width <= 0 || m->height <= 0) {
        m->width = 1280;
        m->height = 720;
    }

    // The EGL display comes from the Wayland connection; desktop OpenGL is bound rather than GLES,
    // matching EGL_OPENGL_BIT in the config.
    m->eglDisplay = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, m->display, nullptr);
    EGLConfig config = nullptr;
    if (m->eglDisplay == EGL_NO_DISPLAY || !eglInitialize(m->eglDisplay, nullptr, nullptr) ||
        !eglBindAPI(EGL_OPENGL_API) || !(config = chooseConfig(m->eglDisplay))) {
        delete w;
        return nullptr;
    }
    m->context = eglCreateContext(m->eglDisplay, config, EGL_NO_CONTEXT, nullptr);
    // The EGL window is made at the size the compositor gave, and the EGL surface draws into it.
    m->eglWindow = wl_egl_window_create(m->surface, m->width, m->height);
    m->eglSurface = eglCreateWindowSurface(m->eglDisplay, config, EGLNativeWindowType(m->eglWindow), nullptr);
    if (m->context == EGL_NO_CONTEXT || m->eglSurface == EGL_NO_SURFACE ||
        !eglMakeCurrent(m->eglDisplay, m->eglSurface, m->eglSurface, m->context)) {
        delete w;
        return nullptr;
    }
    return w;
}

BareWaylandWindow::~BareWaylandWindow()
{
    // EGL is only torn down when a display was obtained; the context is unbound before the surface
    // and context are destroyed.
    if (m->eglDisplay != EGL_NO_DISPLAY) {
        eglMakeCurrent(m->eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m->eglSurface != EGL_NO_SURFACE)
            eglDestroySurface(m->eglDisplay, m->eglSurface);
        if (m->context != EGL_NO_CONTEXT)
            eglDestroyContext(m->eglDisplay, m->context);
        eglTerminate(m->eglDisplay);
    }
    // Wayland objects go children first: EGL window, toplevel, xdg surface, surface, then shell,
    // compositor and registry; the connection is closed last.
    if (m->eglWindow)
        wl_egl_window_destroy(m->eglWindow);
    if (m->toplevel)
        xdg_toplevel_destroy(m->toplevel);
    if (m->shellSurface)
        xdg_surface_destroy(m->shellSurface);
    if (m->surface)
        wl_surface_destroy(m->surface);
    if (m->shell)
        xdg_wm_base_destroy(m->shell);
    if (m->compositor)
        wl_compositor_destroy(m->compositor);
    if (m->registry)
        wl_registry_destroy(m->registry);
    if (m->display)
        wl_display_disconnect(m->display);
    delete m;
}

// After a successful open this is never 0: it is the compositor's size or the 1280 default.
int BareWaylandWindow::width() const
{
    return m->width;
}

int BareWaylandWindow::height() const
{
    return m->height;
}

void BareWaylandWindow::swapBuffers()
{
    eglSwapBuffers(m->eglDisplay, m->eglSurface);
    // The swap read what the compositor sent; pings among it are answered here.
    wl_display_dispatch_pending(m->display);
}
