// Preloaded into a program under measurement (LD_PRELOAD): counts its glXSwapBuffers and eglSwapBuffers calls
// into the file named by DROWSEL_SWAP_RECORD, and notes the process CPU time at its first swap. On Wayland the
// first swap's commit also carries a frame callback of our own, and the process CPU time is noted again when
// the compositor answers it: then the frame has been presented. The Wayland and EGL libraries are looked up
// only once the program has loaded them (Qt loads them privately, with its platform plugin), so the counter
// adds nothing to an X11 program.
#include "bench/SwapRecord.h"

#include <EGL/egl.h>
#include <wayland-client-core.h>
#include <wayland-client-protocol.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>

namespace {

SwapRecord *record()
{
    static SwapRecord *r = [] () -> SwapRecord * {
        const char *path = getenv(kSwapRecordVariable);
        int fd = path ? open(path, O_RDWR) : -1;
        if (fd < 0)
            return nullptr;
        void *p = mmap(nullptr, sizeof(SwapRecord), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        return p == MAP_FAILED ? nullptr : static_cast<SwapRecord *>(p);
    }();
    return r;
}

int64_t processCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void countSwap()
{
    if (SwapRecord *r = record())
        if (r->swaps.fetch_add(1) == 0)
            r->firstSwapCpuNs = processCpuNs();
}

// The definition a symbol would have had without this library: the next in the global scope, else in the
// library that holds it once loaded (privately, by a plugin).
template <typename F> F real(const char *library, const char *name)
{
    void *f = dlsym(RTLD_NEXT, name);
    if (!f)
        if (void *handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD))
            f = dlsym(handle, name);
    return reinterpret_cast<F>(f);
}

const char kWaylandClient[] = "libwayland-client.so.0";
const char kWaylandEgl[] = "libwayland-egl.so.1";
const char kEgl[] = "libEGL.so.1";

// The connection, and the Wayland surface of each EGL window surface: the first swap names only the latter.
std::mutex g_mutex;
wl_display *g_display = nullptr;
struct Pair {
    const void *key;
    wl_proxy *surface;
};
Pair g_eglWindows[16];  // wl_egl_window -> wl_surface
Pair g_eglSurfaces[16]; // EGLSurface -> wl_surface

void remember(Pair (&table)[16], const void *key, wl_proxy *surface)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    for (Pair &p : table)
        if (!p.key || p.key == key) {
            p = {key, surface};
            return;
        }
}

wl_proxy *lookUp(Pair (&table)[16], const void *key)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const Pair &p : table)
        if (p.key && p.key == key)
            return p.surface;
    return nullptr;
}

void noteShown(void *, wl_callback *callback, uint32_t)
{
    const int64_t cpu = processCpuNs();
    real<void (*)(wl_proxy *)>(kWaylandClient, "wl_proxy_destroy")(reinterpret_cast<wl_proxy *>(callback));
    if (SwapRecord *r = record())
        r->firstShownCpuNs = cpu;
}
const wl_callback_listener kShownListener = {noteShown};

// Asks for a frame callback with the next commit of the surface, on a queue of its own that a thread of ours
// reads and dispatches, so that the program's own event handling sees nothing of it. The thread ends once
// answered, or before the program closes its connection.
std::thread *g_watcher = nullptr; // never destroyed: a program may exit while it waits
int g_stopWatching = -1;

void watchNextCommit(EGLSurface eglSurface)
{
    wl_proxy *surface = lookUp(g_eglSurfaces, eglSurface);
    wl_display *display = g_display;
    auto createQueue = real<wl_event_queue *(*)(wl_display *)>(kWaylandClient, "wl_display_create_queue");
    auto wrap = real<void *(*)(void *)>(kWaylandClient, "wl_proxy_create_wrapper");
    auto unwrap = real<void (*)(void *)>(kWaylandClient, "wl_proxy_wrapper_destroy");
    auto setQueue = real<void (*)(wl_proxy *, wl_event_queue *)>(kWaylandClient, "wl_proxy_set_queue");
    auto version = real<uint32_t (*)(wl_proxy *)>(kWaylandClient, "wl_proxy_get_version");
    auto marshal = real<wl_proxy *(*)(wl_proxy *, uint32_t, const wl_interface *, uint32_t, uint32_t, ...)>(
        kWaylandClient, "wl_proxy_marshal_flags");
    auto listen = real<int (*)(wl_proxy *, const void *, void *)>(kWaylandClient, "wl_proxy_add_listener");
    auto callbackInterface = real<const wl_interface *>(kWaylandClient, "wl_callback_interface");
    auto prepare = real<int (*)(wl_display *, wl_event_queue *)>(kWaylandClient, "wl_display_prepare_read_queue");
    auto pending = real<int (*)(wl_display *, wl_event_queue *)>(kWaylandClient, "wl_display_dispatch_queue_pending");
    auto flush = real<int (*)(wl_display *)>(kWaylandClient, "wl_display_flush");
    auto fdOf = real<int (*)(wl_display *)>(kWaylandClient, "wl_display_get_fd");
    auto readEvents = real<int (*)(wl_display *)>(kWaylandClient, "wl_display_read_events");
    auto cancel = real<void (*)(wl_display *)>(kWaylandClient, "wl_display_cancel_read");
    if (!surface || !display || !createQueue || !wrap || !unwrap || !setQueue || !version || !marshal || !listen ||
        !callbackInterface || !prepare || !pending || !flush || !fdOf || !readEvents || !cancel || !record())
        return;
    g_stopWatching = eventfd(0, EFD_CLOEXEC);
    if (g_stopWatching < 0)
        return;
    wl_event_queue *queue = createQueue(display);
    auto *wrapper = static_cast<wl_proxy *>(wrap(surface));
    setQueue(wrapper, queue);
    wl_proxy *callback = marshal(wrapper, WL_SURFACE_FRAME, callbackInterface, version(wrapper), 0, nullptr);
    unwrap(wrapper);
    listen(callback, &kShownListener, nullptr);
    g_watcher = new std::thread([=] {
        pollfd fds[2] = {{fdOf(display), POLLIN, 0}, {g_stopWatching, POLLIN, 0}};
        while (record()->firstShownCpuNs == 0) {
            if (prepare(display, queue) != 0) {
                if (pending(display, queue) < 0)
                    return;
                continue;
            }
            flush(display);
            const int ready = poll(fds, 2, -1);
            if (ready < 0 || (fds[1].revents & POLLIN) || !(fds[0].revents & POLLIN)) {
                cancel(display);
                if (ready < 0 && errno == EINTR)
                    continue;
                return;
            }
            if (readEvents(display) < 0 || pending(display, queue) < 0)
                return;
        }
    });
}

void stopWatching(wl_display *display)
{
    if (!g_watcher || display != g_display || !g_watcher->joinable())
        return;
    const uint64_t one = 1;
    if (write(g_stopWatching, &one, sizeof one) == sizeof one)
        g_watcher->join();
}

} // namespace

extern "C" __attribute__((visibility("default"))) void glXSwapBuffers(void *display, unsigned long drawable)
{
    using Swap = void (*)(void *, unsigned long);
    static Swap realSwap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    realSwap(display, drawable);
    countSwap();
}

extern "C" __attribute__((visibility("default"))) wl_display *wl_display_connect(const char *name)
{
    wl_display *display = real<wl_display *(*)(const char *)>(kWaylandClient, "wl_display_connect")(name);
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_display)
        g_display = display;
    return display;
}

extern "C" __attribute__((visibility("default"))) void wl_display_disconnect(wl_display *display)
{
    stopWatching(display);
    {
        // A program may look at the compositor on a connection of its own before it draws: the connection its
        // frames go through is the next one.
        std::lock_guard<std::mutex> lock(g_mutex);
        if (display == g_display)
            g_display = nullptr;
    }
    real<void (*)(wl_display *)>(kWaylandClient, "wl_display_disconnect")(display);
}

extern "C" __attribute__((visibility("default"))) void *wl_egl_window_create(wl_proxy *surface, int width, int height)
{
    void *window = real<void *(*)(wl_proxy *, int, int)>(kWaylandEgl, "wl_egl_window_create")(surface, width, height);
    remember(g_eglWindows, window, surface);
    return window;
}

extern "C" __attribute__((visibility("default"))) EGLSurface eglCreateWindowSurface(EGLDisplay display, EGLConfig config,
                                                                                    EGLNativeWindowType window,
                                                                                    const EGLint *attributes)
{
    using Create = EGLSurface (*)(EGLDisplay, EGLConfig, EGLNativeWindowType, const EGLint *);
    EGLSurface s = real<Create>(kEgl, "eglCreateWindowSurface")(display, config, window, attributes);
    if (wl_proxy *surface = lookUp(g_eglWindows, reinterpret_cast<const void *>(window)))
        remember(g_eglSurfaces, s, surface);
    return s;
}

extern "C" __attribute__((visibility("default"))) EGLSurface eglCreatePlatformWindowSurface(
    EGLDisplay display, EGLConfig config, void *window, const EGLAttrib *attributes)
{
    using Create = EGLSurface (*)(EGLDisplay, EGLConfig, void *, const EGLAttrib *);
    EGLSurface s = real<Create>(kEgl, "eglCreatePlatformWindowSurface")(display, config, window, attributes);
    if (wl_proxy *surface = lookUp(g_eglWindows, window))
        remember(g_eglSurfaces, s, surface);
    return s;
}

extern "C" __attribute__((visibility("default"))) EGLBoolean eglSwapBuffers(EGLDisplay display, EGLSurface surface)
{
    static std::once_flag first;
    std::call_once(first, [surface] { watchNextCommit(surface); });
    static auto realSwap = real<EGLBoolean (*)(EGLDisplay, EGLSurface)>(kEgl, "eglSwapBuffers");
    EGLBoolean swapped = realSwap(display, surface);
    countSwap();
    return swapped;
}
