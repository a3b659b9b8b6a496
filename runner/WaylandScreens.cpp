/*
 * Shows screen-saver views full screen on every Wayland output, over a wl_display connection of
 * its own. open() binds the globals, waits a second roundtrip for the outputs' scales, then puts
 * up one surface per output: an overlay layer surface where the layer shell is offered and
 * enabled, else a full-screen xdg toplevel. Each configure sizes the surface and, when the size
 * changed, makes a new view for its device size. drawFrame() paces frames by the view's due time
 * and the compositor's frame callbacks, letting an OpenGL view swap onto the surface or copying
 * its image into one of two shared-memory buffers. Any key press, button, scroll or pointer move
 * past the view's activity distance calls ended once.
 */
#include "runner/WaylandScreens.h"

#include "platform/FrameTimer.h"
#include "platform/GLContext.h"
#include "platform/PlatformLog.h"
#include "platform/ScreenSaverView.h"

#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"
#include <wayland-client.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QImage>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// A frame's pixels in memory shared with the compositor; busy from the commit that shows it until the
// compositor lets it go.
struct ShmBuffer {
    wl_buffer *buffer = nullptr;
    uchar *data = nullptr;
    std::size_t bytes = 0;
    QSize size;
    // Set when attached and committed, cleared by the buffer's release event; freeBuffer never
    // hands out a busy buffer.
    bool busy = false;

    // Destroys the wl_buffer and unmaps the memory; the memfd itself was closed as soon as the
    // pool was made.
    ~ShmBuffer() { clear(); }
    void clear()
    {
        if (buffer)
            wl_buffer_destroy(buffer);
        if (data)
            munmap(data, bytes);
        buffer = nullptr;
        data = nullptr;
        bytes = 0;
        size = QSize();
        busy = false;
    }
};

} // namespace

// Everything the connection owns; the listeners below get this, or one of its Screens, as their
// data pointer.
struct WaylandScreens::Impl {
    // One output and what is shown on it.
    struct Screen {
        // Lets listeners that are given a Screen reach the Impl.
        Impl *owner = nullptr;
        std::uint32_t globalName = 0;
        wl_output *output = nullptr;
        // pendingScale collects the output's scale event and becomes scale only at its done event,
        // once the output has sent everything.
        int scale = 1, pendingScale = 1;
        wl_surface *surface = nullptr;
        zwlr_layer_surface_v1 *layer = nullptr;
        xdg_surface *xdgSurface = nullptr; // without the layer shell: a full-screen window
        xdg_toplevel *toplevel = nullptr;
        QSize offered;             // the size the window's last configure offered (none: 0x0)
        QSize mode;                // the output's current mode, in device pixels
        // Device pixels are logical size times scale: 1280x720 at scale 2 is a 2560x1440 view.
        QSize logical; // as the compositor configured it
        std::unique_ptr<ScreenSaverView> view;
        // Two, so one can be drawn while the compositor still holds the other.
        ShmBuffer buffers[2];
        // While set, drawFrame does nothing and waits for frameDone.
        wl_callback *frameCallback = nullptr;
        // Single-shot timer that calls drawFrame when the view's next frame is due or a buffer may
        // have been released.
        QTimer due;

        // The view is stopped and released before the surface it may draw into is destroyed, and
        // the role objects before their wl_surface.
        ~Screen()
        {
            if (view && view->isAnimating())
                view->stopAnimation();
            view.reset();
            if (frameCallback)
                wl_callback_destroy(frameCallback);
            if (layer)
                zwlr_layer_surface_v1_destroy(layer);
            if (toplevel)
                xdg_toplevel_destroy(toplevel);
            if (xdgSurface)
                xdg_surface_destroy(xdgSurface);
            if (surface)
                wl_surface_destroy(surface);
            if (output)
                wl_output_destroy(output);
        }
    };

    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_compositor *compositor = nullptr;
    wl_shm *shm = nullptr;
    zwlr_layer_shell_v1 *shell = nullptr;
    xdg_wm_base *wm = nullptr;
    wl_seat *seat = nullptr;
    wl_pointer *pointer = nullptr;
    wl_keyboard *keyboard = nullptr;
    std::vector<std::unique_ptr<Screen>> screens;
    MakeView make;
    StartView start;
    std::function<void()> ended;
    // False while open() is still gathering globals: outputDone puts up no surface until it is
    // set, and open() then puts up all outputs known by then.
    bool initialised = false;
    // Set at the first sign of the user; it makes ended run once and stops drawFrame.
    bool over = false;
    std::unique_ptr<QSocketNotifier> notifier;
    // Cut in the destructor so the dispatcher's aboutToBlock cannot reach a freed Impl.
    QMetaObject::Connection beforeSleep;

    // Where the pointer first entered one of our surfaces; any move beyond the jitter from there, or onto
    // another output, is the user coming back.
    wl_surface *pointerSurface = nullptr;
    wl_surface *startSurface = nullptr;
    double startX = 0, startY = 0;

    // The notifier and dispatcher hook go first so nothing dispatches during teardown; screens go
    // before the globals their surfaces came from, and the display is flushed so the destroy
    // requests reach the compositor.
    ~Impl()
    {
        notifier.reset();
        QObject::disconnect(beforeSleep);
        screens.clear();
        if (keyboard)
            wl_keyboard_destroy(keyboard);
        if (pointer)
            wl_pointer_destroy(pointer);
        if (seat)
            wl_seat_destroy(seat);
        if (shell)
            zwlr_layer_shell_v1_destroy(shell);
        if (wm)
            xdg_wm_base_destroy(wm);
        if (shm)
            wl_shm_destroy(shm);
        if (compositor)
            wl_compositor_destroy(compositor);
        if (registry)
            wl_registry_destroy(registry);
        if (display) {
            wl_display_flush(display);
            wl_display_disconnect(display);
        }
    }

    void userReturned()
    {
        if (over)
            return;
        over = true;
        if (ended)
            ended();
    }

    Screen *screenOf(wl_surface *surface)
    {
        for (auto &s : screens)
            if (s->surface == surface)
                return s.get();
        return nullptr;
    }

    // Clears the pointer bookkeeping that names this surface, so later pointer events are not
    // compared with a destroyed surface.
    void removeScreen(Screen *screen)
    {
        if (pointerSurface == screen->surface)
            pointerSurface = nullptr;
        if (startSurface == screen->surface)
            startSurface = nullptr;
        screens.erase(std::remove_if(screens.begin(), screens.end(), [&](auto &s) { return s.get() == screen; }),
                      screens.end());
    }

    void putUpSurface(Screen *s);
    void configured(Screen *s, std::uint32_t serial, QSize size);
    void drawFrame(Screen *s);
    ShmBuffer *freeBuffer(Screen *s, QSize size);
    void pump();
    void connectionLost();
};

// ---- listeners -------------------------------------------------------------------------------------------

namespace {

using Impl = WaylandScreens::Impl;
using Screen = WaylandScreens::Impl::Screen;

void outputGeometry(void *, wl_output *, int32_t, int32_t, int32_t, int32_t, int32_t, const char *, const char *,
                    int32_t)
{
}
// Only the current mode is kept, in device pixels; it sizes an xdg window that is offered no size.
void outputMode(void *data, wl_output *, uint32_t flags, int32_t width, int32_t height, int32_t)
{
    if (flags & WL_OUTPUT_MODE_CURRENT)
        static_cast<Screen *>(data)->mode = QSize(width, height);
}
void outputScale(void *data, wl_output *, int32_t factor)
{
    // A zero or negative factor counts as 1.
    static_cast<Screen *>(data)->pendingScale = std::max(1, int(factor));
}
// An output that arrives after start-up gets its surface here; before open() sets initialised the
// event is ignored. With a surface already up, a scale change runs configured again with the same
// logical size, which makes a new view at the new device size; serial 0 means there is no
// configure to acknowledge.
void outputDone(void *data, wl_output *)
{
    auto *s = static_cast<Screen *>(data);
    if (!s->owner->initialised)
        return;
    if (!s->surface) {
        s->scale = s->pendingScale;
        s->owner->putUpSurface(s);
    } else if (s->pendingScale != s->scale) {
        // A new scale: the frames are drawn again at the new device size.
        s->scale = s->pendingScale;
        wl_surface_set_buffer_scale(s->surface, s->scale);
        s->owner->configured(s, 0, s->logical);
    }
}
// Bound at version 2, an output sends geometry, mode, done and scale; the trailing nulls cover
// events of later versions.
const wl_output_listener kOutputListener = {outputGeometry, outputMode, outputDone, outputScale, nullptr, nullptr};

void layerConfigure(void *data, zwlr_layer_surface_v1 *, uint32_t serial, uint32_t width, uint32_t height)
{
    auto *s = static_cast<Screen *>(data);
    s->owner->configured(s, serial, QSize(int(width), int(height)));
}
// The compositor took the layer surface away: the screen is dropped, and nothing is put up again
// for that output.
void layerClosed(void *data, zwlr_layer_surface_v1 *)
{
    auto *s = static_cast<Screen *>(data);
    s->owner->removeScreen(s);
}
const zwlr_layer_surface_v1_listener kLayerListener = {layerConfigure, layerClosed};

// Only remembered; the size is used when the xdg_surface configure that ends this sequence
// arrives.
void toplevelConfigure(void *data, xdg_toplevel *, int32_t width, int32_t height, wl_array *)
{
    static_cast<Screen *>(data)->offered = QSize(width, height);
}
void toplevelClose(void *data, xdg_toplevel *)
{
    // The compositor asks the window to go (a key of its own, the session ending): so does the saver.
    static_cast<Screen *>(data)->owner->userReturned();
}
const xdg_toplevel_listener kToplevelListener = {toplevelConfigure, toplevelClose, nullptr, nullptr};

// Acknowledged before sizing, then handed to configured with serial 0, which there means a
// layer-surface serial is not to be acknowledged. Example: no offered size, mode 3840x2160 at
// scale 2 gives 1920x1080.
void xdgSurfaceConfigure(void *data, xdg_surface *surface, uint32_t serial)
{
    auto *s = static_cast<Screen *>(data);
    xdg_surface_ack_configure(surface, serial);
    // No size offered: the whole output, in the surface's units.
    QSize size = s->offered;
    if (size.isEmpty() && !s->mode.isEmpty())
        size = s->mode / s->scale;
    s->owner->configured(s, 0, size);
}
const xdg_surface_listener kXdgSurfaceListener = {xdgSurfaceConfigure};

// Answering pings keeps the compositor from judging the window unresponsive.
void wmPing(void *, xdg_wm_base *wm, uint32_t serial)
{
    xdg_wm_base_pong(wm, serial);
}
const xdg_wm_base_listener kWmListener = {wmPing};

// A frame callback fires once; it is destroyed and cleared so that drawFrame may ask for the next.
void frameDone(void *data, wl_callback *callback, uint32_t)
{
    auto *s = static_cast<Screen *>(data);
    wl_callback_destroy(callback);
    s->frameCallback = nullptr;
    s->owner->drawFrame(s);
}
const wl_callback_listener kFrameListener = {frameDone};

// data is the ShmBuffer itself, so the release frees that slot for freeBuffer.
void bufferRelease(void *data, wl_buffer *)
{
    static_cast<ShmBuffer *>(data)->busy = false;
}
const wl_buffer_listener kBufferListener = {bufferRelease};

// The first enter records a start point. A later enter counts as the user coming back when it is
// on another surface, or on the same surface farther than activityDistance from the start, so a
// surface put up under a still pointer does not end the saver.
void pointerEnter(void *data, wl_pointer *pointer, uint32_t serial, wl_surface *surface, wl_fixed_t x, wl_fixed_t y)
{
    auto *d = static_cast<Impl *>(data);
    wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0); // no cursor over the saver
    d->pointerSurface = surface;
    const double px = wl_fixed_to_double(x), py = wl_fixed_to_double(y);
    if (!d->startSurface) {
        d->startSurface = surface;
        d->startX = px;
        d->startY = py;
    } else if (surface != d->startSurface) {
        d->userReturned();
    } else if (std::hypot(px - d->startX, py - d->startY) > ScreenSaverView::activityDistance) {
        d->userReturned();
    }
}
void pointerLeave(void *data, wl_pointer *, uint32_t, wl_surface *)
{
    static_cast<Impl *>(data)->pointerSurface = nullptr;
}
// Motion counts only on the start surface, measured from the first entry point; from (100,100) a
// move to (103,104) is 5 away and ends the saver only when activityDistance is below 5.
void pointerMotion(void *data, wl_pointer *, uint32_t, wl_fixed_t x, wl_fixed_t y)
{
    auto *d = static_cast<Impl *>(data);
    if (!d->pointerSurface || d->pointerSurface != d->startSurface)
        return;
    const double moved = std::hypot(wl_fixed_to_double(x) - d->startX, wl_fixed_to_double(y) - d->startY);
    if (moved > ScreenSaverView::activityDistance)
        d->userReturned();
}
void pointerButton(void *data, wl_pointer *, uint32_t, uint32_t, uint32_t, uint32_t state)
{
    if (state == WL_POINTER_BUTTON_STATE_PRESSED)
        static_cast<Impl *>(data)->userReturned();
}
// Any scroll, in any direction, is the user.
void pointerAxis(void *data, wl_pointer *, uint32_t, uint32_t, wl_fixed_t)
{
    static_cast<Impl *>(data)->userReturned();
}
const wl_pointer_listener kPointerListener = {pointerEnter, pointerLeave, pointerMotion, pointerButton, pointerAxis,
                                              nullptr, nullptr, nullptr, nullptr, nullptr};

// The keymap is never used; its file descriptor is closed so it does not leak.
void keyboardKeymap(void *, wl_keyboard *, uint32_t, int32_t fd, uint32_t)
{
    ::close(fd);
}
void keyboardEnter(void *, wl_keyboard *, uint32_t, wl_surface *, wl_array *) {}
void keyboardLeave(void *, wl_keyboard *, uint32_t, wl_surface *) {}
// Only presses count, so releasing a key that was held when the saver appeared does not end it.
void keyboardKey(void *data, wl_keyboard *, uint32_t, uint32_t, uint32_t, uint32_t state)
{
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED)
        static_cast<Impl *>(data)->userReturned();
}
void keyboardModifiers(void *, wl_keyboard *, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
const wl_keyboard_listener kKeyboardListener = {keyboardKeymap, keyboardEnter, keyboardLeave, keyboardKey,
                                                keyboardModifiers, nullptr};

// Each device is got once; a later capabilities event with the same bits adds nothing.
void seatCapabilities(void *data, wl_seat *seat, uint32_t caps)
{
    auto *d = static_cast<Impl *>(data);
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !d->pointer) {
        d->pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(d->pointer, &kPointerListener, d);
    }
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !d->keyboard) {
        d->keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(d->keyboard, &kKeyboardListener, d);
    }
}
const wl_seat_listener kSeatListener = {seatCapabilities, nullptr};

// Binds only what is used: the compositor from version 4, which wl_surface_damage_buffer needs;
// the first seat; and each output from version 2, which has the scale event. DROWSEL_LAYER_SHELL=0
// passes over the layer shell, so full-screen xdg windows are used.
void registryGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    auto *d = static_cast<Impl *>(data);
    if (!strcmp(interface, wl_compositor_interface.name) && version >= 4) {
        d->compositor = static_cast<wl_compositor *>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    } else if (!strcmp(interface, xdg_wm_base_interface.name)) {
        d->wm = static_cast<xdg_wm_base *>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
        xdg_wm_base_add_listener(d->wm, &kWmListener, d);
    } else if (!strcmp(interface, wl_shm_interface.name)) {
        d->shm = static_cast<wl_shm *>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (!strcmp(interface, zwlr_layer_shell_v1_interface.name) &&
               qEnvironmentVariable("DROWSEL_LAYER_SHELL") != "0") {
        d->shell = static_cast<zwlr_layer_shell_v1 *>(
            wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, std::min(version, 3u)));
    } else if (!strcmp(interface, wl_seat_interface.name) && !d->seat) {
        // The first seat is the user's; version 1 sends only the events listened for.
        d->seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        wl_seat_add_listener(d->seat, &kSeatListener, d);
    } else if (!strcmp(interface, wl_output_interface.name) && version >= 2) {
        // Each output gets its Screen at once; its surface waits for the output's done event or
        // for open().
        auto s = std::make_unique<Screen>();
        s->owner = d;
        s->globalName = name;
        s->output = static_cast<wl_output *>(wl_registry_bind(registry, name, &wl_output_interface, 2));
        wl_output_add_listener(s->output, &kOutputListener, s.get());
        d->screens.push_back(std::move(s));
    }
}
// Only outputs are looked up; the removal of any other global is ignored.
void registryGlobalRemove(void *data, wl_registry *, uint32_t name)
{
    auto *d = static_cast<Impl *>(data);
    for (auto &s : d->screens)
        if (s->globalName == name) {
            d->removeScreen(s.get());
            return;
        }
}
const wl_registry_listener kRegistryListener = {registryGlobal, registryGlobalRemove};

} // namespace

// ---- surfaces and frames ----------------------------------------------------------------------------------

void WaylandScreens::Impl::putUpSurface(Screen *s)
{
    // The size comes later from the first configure; the commit at the end, with no buffer
    // attached, asks the compositor for it.
    s->surface = wl_compositor_create_surface(compositor);
    wl_surface_set_buffer_scale(s->surface, s->scale);
    // Nothing shows through: the compositor need not draw what lies below, nor blend.
    wl_region *opaque = wl_compositor_create_region(compositor);
    // INT32_MAX bounds cover any output size; the surface takes the region's state at the call, so
    // the region can be destroyed at once.
    wl_region_add(opaque, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_set_opaque_region(s->surface, opaque);
    wl_region_destroy(opaque);
    if (shell) {
        s->layer = zwlr_layer_shell_v1_get_layer_surface(shell, s->surface, s->output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY,
                                                         "screensaver");
        zwlr_layer_surface_v1_add_listener(s->layer, &kLayerListener, s);
        zwlr_layer_surface_v1_set_anchor(s->layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                       ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                       ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        // The whole output, panels' room included, and every key.
        zwlr_layer_surface_v1_set_exclusive_zone(s->layer, -1);
        zwlr_layer_surface_v1_set_keyboard_interactivity(s->layer, 1);
        // A 0x0 size with all four anchors leaves the size to the compositor: the whole output.
        zwlr_layer_surface_v1_set_size(s->layer, 0, 0);
    } else {
        // A window made full screen on this output.
        s->xdgSurface = xdg_wm_base_get_xdg_surface(wm, s->surface);
        xdg_surface_add_listener(s->xdgSurface, &kXdgSurfaceListener, s);
        s->toplevel = xdg_surface_get_toplevel(s->xdgSurface);
        xdg_toplevel_add_listener(s->toplevel, &kToplevelListener, s);
        xdg_toplevel_set_app_id(s->toplevel, "drowsel");
        xdg_toplevel_set_title(s->toplevel, "Drowsel");
        xdg_toplevel_set_fullscreen(s->toplevel, s->output);
    }
    s->due.setSingleShot(true);
    s->due.setTimerType(Qt::PreciseTimer);
    // Captures the Screen pointer; the timer is a member of that Screen and dies with it.
    QObject::connect(&s->due, &QTimer::timeout, [this, s] { drawFrame(s); });
    wl_surface_commit(s->surface);
}

// Called from both shells and from outputDone; a nonzero serial is only ever a layer-surface
// serial. An empty size waits for a later configure. A view is made again only when none exists or
// the logical or device size changed, and drawing starts unless a frame callback or the timer is
// already pending.
void WaylandScreens::Impl::configured(Screen *s, std::uint32_t serial, QSize size)
{
    if (serial)
        zwlr_layer_surface_v1_ack_configure(s->layer, serial);
    if (size.isEmpty())
        return;
    const QSize devicePixels = size * s->scale;
    if (!s->view || size != s->logical || s->view->frameSize().toSize() != devicePixels) {
        s->logical = size;
        if (s->view && s->view->isAnimating())
            s->view->stopAnimation();
        s->view.reset();
        s->view = make(devicePixels);
        // The view is given this display and surface before start() runs it.
        GLContext::drawIntoSurface(s->view.get(), display, s->surface);
        start(s->view.get());
    }
    if (!s->frameCallback && !s->due.isActive())
        drawFrame(s);
}

// First a free buffer of the right size, reused as it is; failing that, a free buffer of any size
// is rebuilt. Null when both are busy or the shared memory cannot be made.
ShmBuffer *WaylandScreens::Impl::freeBuffer(Screen *s, QSize size)
{
    for (ShmBuffer &b : s->buffers) {
        if (b.busy)
            continue;
        if (b.size == size)
            return &b;
    }
    for (ShmBuffer &b : s->buffers) {
        if (b.busy)
            continue;
        // A buffer of another size (the output changed) is made again.
        b.clear();
        // XRGB8888 takes 4 bytes a pixel: 1920x1080 needs 7680-byte rows and 8294400 bytes.
        const int stride = size.width() * 4;
        b.bytes = std::size_t(stride) * std::size_t(size.height());
        const int fd = memfd_create("drowsel-frame", MFD_CLOEXEC);
        if (fd < 0 || ftruncate(fd, off_t(b.bytes)) != 0) {
            if (fd >= 0)
                ::close(fd);
            return nullptr;
        }
        void *data = mmap(nullptr, b.bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (data == MAP_FAILED) {
            ::close(fd);
            return nullptr;
        }
        b.data = static_cast<uchar *>(data);
        wl_shm_pool *pool = wl_shm_create_pool(shm, fd, int32_t(b.bytes));
        b.buffer = wl_shm_pool_create_buffer(pool, 0, size.width(), size.height(), stride, WL_SHM_FORMAT_XRGB8888);
        // The buffer keeps the memory it refers to, so the pool and the file descriptor are
        // released right away.
        wl_shm_pool_destroy(pool);
        ::close(fd);
        wl_buffer_add_listener(b.buffer, &kBufferListener, &b);
        b.size = size;
        return &b;
    }
    return nullptr;
}

void WaylandScreens::Impl::drawFrame(Screen *s)
{
    if (over || !s->view || s->frameCallback)
        return;
    // No sooner than the saver's own delay allows.
    const double wait = s->view->nextFrameDue() - FrameTimer::now();
    if (wait > 0) {
        // Rounds up to whole milliseconds and caps at a day: a wait of 0.0163 s starts a 17 ms
        // timer.
        s->due.start(int(std::min(std::ceil(wait * 1000), 24 * 3600 * 1000.0)));
        return;
    }
    // The frame goes with the next commit, which an OpenGL saver's swap makes.
    const auto askForFrameDone = [&] {
        s->frameCallback = wl_surface_frame(s->surface);
        wl_callback_add_listener(s->frameCallback, &kFrameListener, s);
    };
    // A count of zero or more marks a view that swaps onto the surface itself; otherwise the
    // shared-memory path below is taken.
    const long swapsBefore = GLContext::surfaceSwaps(s->view.get());
    if (swapsBefore >= 0) {
        // Asked before drawing, so the commit that the swap makes carries the request.
        askForFrameDone();
        s->view->animateOneFrame();
        // A saver that failed has said why, and its failure handler ends the program.
        if (!s->view->failure().isEmpty())
            return;
        // A frame that swapped nothing still carries the request, so that the next one comes.
        if (GLContext::surfaceSwaps(s->view.get()) == swapsBefore)
            wl_surface_commit(s->surface);
        wl_display_flush(display);
        return;
    }

    const QSize devicePixels = s->logical * s->scale;
    ShmBuffer *b = freeBuffer(s, devicePixels);
    if (!b) {
        // Both buffers are still shown; one is let go soon.
        s->due.start(4);
        return;
    }
    s->view->animateOneFrame();
    if (!s->view->failure().isEmpty())
        return;
    if (GLContext::surfaceSwaps(s->view.get()) >= 0) {
        // An OpenGL saver's first frame: its context, made just now, has put the frame on the surface itself.
        askForFrameDone();
        wl_surface_commit(s->surface);
        wl_display_flush(display);
        return;
    }
    // A frame of another size is scaled to the device size, and a null one leaves the buffer
    // black; rows are copied one by one because the image's stride may be padded.
    QImage frame = s->view->renderedFrame().convertToFormat(QImage::Format_RGB32);
    if (frame.size() != devicePixels)
        frame = frame.isNull() ? QImage() : frame.scaled(devicePixels);
    const std::size_t row = std::size_t(devicePixels.width()) * 4;
    for (int y = 0; y < devicePixels.height(); ++y) {
        uchar *to = b->data + std::size_t(y) * row;
        if (frame.isNull())
            memset(to, 0, row);
        else
            memcpy(to, frame.constScanLine(y), row);
    }
    // Busy until the compositor's release; damage reaching INT32_MAX covers the whole buffer.
    b->busy = true;
    wl_surface_attach(s->surface, b->buffer, 0, 0);
    wl_surface_damage_buffer(s->surface, 0, 0, INT32_MAX, INT32_MAX);
    askForFrameDone();
    wl_surface_commit(s->surface);
    wl_display_flush(display);
}

// Disables the notifier so a dead socket does not keep firing, then ends the event loop with
// status 1.
void WaylandScreens::Impl::connectionLost()
{
    notifier->setEnabled(false);
    platform_log("drowsel: the Wayland compositor closed the connection");
    QCoreApplication::exit(1);
}

// The notifier has reported the socket readable when this runs, so the read does not wait.
void WaylandScreens::Impl::pump()
{
    if (wl_display_dispatch(display) < 0)
        connectionLost();
}

// ---- the object --------------------------------------------------------------------------------------------

bool WaylandScreens::wanted()
{
    // QT_QPA_PLATFORM chooses the window system (xcb: through XWayland); "wayland" keeps this way.
    const QString forced = qEnvironmentVariable("QT_QPA_PLATFORM");
    // Example: WAYLAND_DISPLAY set with QT_QPA_PLATFORM=xcb gives false; with QT_QPA_PLATFORM
    // unset or "wayland-egl" the compositor is asked.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || (!forced.isEmpty() && !forced.startsWith("wayland")))
        return false;
    // A short-lived probe connection: one roundtrip lists the globals, and the answer is whether
    // either shell is offered; the compositor and shm are checked only by open().
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return false;
    bool offered = false;
    wl_registry *registry = wl_display_get_registry(display);
    const wl_registry_listener look = {
        [](void *data, wl_registry *, uint32_t, const char *interface, uint32_t) {
            if (!strcmp(interface, zwlr_layer_shell_v1_interface.name) || !strcmp(interface, xdg_wm_base_interface.name))
                *static_cast<bool *>(data) = true;
        },
        [](void *, wl_registry *, uint32_t) {}};
    wl_registry_add_listener(registry, &look, &offered);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return offered;
}

std::unique_ptr<WaylandScreens> WaylandScreens::open(MakeView make, StartView start,
                                                           std::function<void()> ended, QString *error)
{
    // On failure *error is written, so it must not be null then; the returned null destroys the
    // Impl, which disconnects.
    auto d = std::make_unique<Impl>();
    d->make = std::move(make);
    d->start = std::move(start);
    d->ended = std::move(ended);
    d->display = wl_display_connect(nullptr);
    if (!d->display) {
        *error = "cannot reach the Wayland compositor";
        return nullptr;
    }
    d->registry = wl_display_get_registry(d->display);
    wl_registry_add_listener(d->registry, &kRegistryListener, d.get());
    // The globals, then each output's scale.
    wl_display_roundtrip(d->display);
    wl_display_roundtrip(d->display);
    if (!d->compositor || !d->shm || (!d->shell && !d->wm)) {
        *error = "the Wayland compositor offers neither the layer shell nor xdg-shell windows";
        return nullptr;
    }
    // From here on, new outputs put up their surfaces in outputDone; the outputs already known are
    // put up now at their scale.
    d->initialised = true;
    for (auto &s : d->screens) {
        s->scale = s->pendingScale;
        d->putUpSurface(s.get());
    }
    wl_display_flush(d->display);
    // A raw pointer for the lambdas: the Impl moves into the WaylandScreens but keeps its address.
    Impl *impl = d.get();
    d->notifier = std::make_unique<QSocketNotifier>(wl_display_get_fd(d->display), QSocketNotifier::Read);
    QObject::connect(d->notifier.get(), &QSocketNotifier::activated, [impl] { impl->pump(); });
    // Requests made while handling other events leave before the loop sleeps, and events read with them are
    // handled.
    d->beforeSleep = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                                      [impl] {
                                          wl_display_dispatch_pending(impl->display);
                                          wl_display_flush(impl->display);
                                      });
    return std::unique_ptr<WaylandScreens>(new WaylandScreens(std::move(d)));
}

WaylandScreens::WaylandScreens(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

// Defined here, where Impl is complete, so the unique_ptr can delete it.
WaylandScreens::~WaylandScreens() = default;
