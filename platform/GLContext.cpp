/*
 * Picks the kind of GL context a view gets and reads pixel-format attribute lists. drawIntoSurface
 * stores a Wayland display and surface on the view as dynamic properties; create later reads them
 * back and tries a surface context first, then falls back to the off-screen context when asked,
 * otherwise the window context. The properties must therefore be set before create runs for them
 * to take effect.
 */
#include "platform/GLContext.h"

#include "platform/OffscreenGLContext.h"
#include "platform/SurfaceGLContext.h"
#include "platform/WindowGLContext.h"

#include <QGuiApplication>
#include <QWidget>

GLPixelFormat GLPixelFormat::fromAttributes(const std::vector<int> &list)
{
    GLPixelFormat f;
    // The loop stops at a 0 name or at the list's end; value() moves i onto the value, or gives 0
    // when the list ends right after the name. Example: {ColorSize, 24, DoubleBuffer, 0} gives
    // colorSize 24 and doubleBuffer true.
    for (size_t i = 0; i < list.size() && list[i] != 0; ++i) {
        auto value = [&] { return i + 1 < list.size() ? list[++i] : 0; };
        switch (list[i]) {
        case DoubleBuffer: f.doubleBuffer = true; break;
        case ColorSize: f.colorSize = value(); break;
        case AlphaSize: f.alphaSize = value(); break;
        case DepthSize: f.depthSize = value(); break;
        case SampleBuffers: f.sampleBuffers = value(); break;
        case Samples: f.samples = value(); break;
        default: break;
        }
    }
    return f;
}

int GLPixelFormat::effectiveSamples() const
{
    if (sampleBuffers <= 0)
        return 0;
    // Example: sampleBuffers 1 with samples 0 asks for 4; samples 8 with sampleBuffers 0 asks for
    // none.
    return samples > 0 ? samples : 4;
}

GLContext::~GLContext() = default;

bool GLContext::wantsOffScreen(const QWidget *view)
{
    QString platform = QGuiApplication::platformName();
    // Qt's "offscreen" and "minimal" platforms have no window system to show anything on.
    return view->testAttribute(Qt::WA_DontShowOnScreen) || platform == "offscreen" || platform == "minimal";
}

namespace {

const char kSurfaceDisplay[] = "drowselWaylandDisplay";
const char kSurface[] = "drowselWaylandSurface";

} // namespace

void GLContext::drawIntoSurface(QWidget *view, wl_display *display, wl_surface *surface)
{
    view->setProperty(kSurfaceDisplay, QVariant::fromValue(quintptr(display)));
    view->setProperty(kSurface, QVariant::fromValue(quintptr(surface)));
}

long GLContext::surfaceSwaps(const QWidget *view)
{
    const SurfaceGLContext *c = SurfaceGLContext::of(view);
    return c ? c->swaps() : -1;
}

std::unique_ptr<GLContext> GLContext::create(QWidget *view, const GLPixelFormat &format, bool offScreen)
{
    // A view without these properties reads back 0, so both pointers are null and the surface
    // context is skipped; a surface context that fails to be made also falls through to the other
    // kinds.
    auto *display = reinterpret_cast<wl_display *>(view->property(kSurfaceDisplay).value<quintptr>());
    auto *surface = reinterpret_cast<wl_surface *>(view->property(kSurface).value<quintptr>());
    if (display && surface)
        if (auto c = SurfaceGLContext::create(view, format, display, surface))
            return c;
    if (offScreen)
        return OffscreenGLContext::create(view, format);
    return WindowGLContext::create(view, format);
}
