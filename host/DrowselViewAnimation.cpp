// The frame loop of DrowselView: start, ticks paced by the delay each draw asks for, resizes, stop and
// destruction.
#include "host/DrowselView.h"

#include "hacks/fps.h"

#include "host/PrefsReader.h"
#include "platform/GraphicsContext.h"
#include "platform/PlatformLog.h"
#include "utils/yarandom.h"

#include <QPainter>

#include <sys/time.h>

namespace {

const char *const kSource = "host/DrowselView";

double timeOfDay()
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return double(tv.tv_sec) + double(tv.tv_usec) / 1000000.0;
}

} // namespace

DrowselView::~DrowselView()
{
    DROWSEL_ASSERT(!isAnimating(), "DrowselView::~DrowselView", kSource, "still animating");
    DROWSEL_ASSERT(!xdata, "DrowselView::~DrowselView", kSource, "xdata not yet freed");
    fps_free(fpst);
    if (xdpy)
        ombrel_free_display(xdpy);
}

void DrowselView::startAnimation()
{
    DROWSEL_ASSERT(!isAnimating(), "DrowselView::startAnimation", kSource, "already animating");
    DROWSEL_ASSERT(!initted_p && !xdata, "DrowselView::startAnimation", kSource, "already initialized");
    ScreenSaverView::startAnimation();
}

void DrowselView::stopAnimation()
{
    DROWSEL_ASSERT(isAnimating(), "DrowselView::stopAnimation", kSource, "not animating");
    if (initted_p) {
        prepareContext();
        dwft->free_cb(xdpy, xwindow, xdata);
        initted_p = false;
        xdata = nullptr;
    }
    ScreenSaverView::stopAnimation();
}

void DrowselView::animateOneFrame()
{
    if (!initted_p) {
        if (!xdpy) {
            xdpy = ombrel_make_display(this);
            xwindow = XRootWindow(xdpy, 0);
        }
        if (!setup_p) {
            setup_p = true;
            if (dwft->setup_cb)
                dwft->setup_cb(dwft, dwft->setup_arg);
        }
        initted_p = true;
        resized_p = false;
        DROWSEL_ASSERT(!xdata, "DrowselView::animateOneFrame", kSource, "xdata already initialized");
        ya_rand_init(0);
        XSetWindowBackground(xdpy, xwindow, get_pixel_resource(xdpy, nullptr, "background", "Background"));
        XClearWindow(xdpy, xwindow);
        setMouseTracking(true);
        xdata = dwft->init_cb(xdpy, xwindow, dwft->setup_arg);
        // Each start gets a fresh meter, or none when the overlay was switched off since the last run.
        fps_free(fpst);
        fpst = fps_init(xdpy, xwindow);
        if (fpst && !dwft->fps_cb)
            dwft->fps_cb = screenhack_do_fps;
    }

    if (!isPreview())
        setCursorHiddenUntilMouseMoves();

    // Every tick, drawn or not, is time the hack did not spend working.
    if (fpst) {
        auto interval = uint32_t(animationTimeInterval() * 1000000.0);
        fps_slept(fpst, interval > 200 ? interval - 200 : 0);
    }

    double now = timeOfDay();
    if (!m_drawsEveryTick && now < next_frame_time)
        return;

    prepareContext();
    if (resized_p) {
        resizeContext();
        QSizeF size = frameSize();
        dwft->reshape_cb(xdpy, xwindow, xdata, (unsigned int)size.width(), (unsigned int)size.height());
        resized_p = false;
    }
    ombrel_sources_run(display_sources_data(xdpy));
    unsigned long delay = dwft->draw_cb(xdpy, xwindow, xdata);
    if (fpst)
        dwft->fps_cb(xdpy, xwindow, fpst, xdata);
    XSync(xdpy, False);
    // The frame reaches the screen once, after the draw: nothing shows half a frame.
    update();
    next_frame_time = timeOfDay() + double(uint32_t(delay)) / 1000000.0;
}

void DrowselView::frameSizeChanged()
{
    if (isAnimating())
        resized_p = true;
    if (xwindow) {
        resizeSurface();
        ombrel_window_resized(xdpy, xwindow);
    }
}

GraphicsContext *DrowselView::rootContext()
{
    if (!m_rootContext) {
        resizeSurface();
        m_rootContext = std::make_unique<GraphicsContext>(&m_surface);
    }
    return m_rootContext.get();
}

// The root window's surface follows the view's size; what was drawn stays at the top-left corner, and
// the new area shows the window's background until the hack draws there.
void DrowselView::resizeSurface()
{
    QSize size = frameSize().toSize().expandedTo(QSize(1, 1));
    if (m_surface.size() == size)
        return;
    QImage next(size, QImage::Format_RGB32);
    next.fill(QColor::fromRgba(xwindow ? QRgb(xwindow->window.background) : 0xff000000));
    if (!m_surface.isNull()) {
        QPainter p(&next);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, m_surface);
    }
    m_surface = next;
    if (m_rootContext)
        m_rootContext->setTarget(&m_surface);
}

ombrel_Rect DrowselView::viewFrame()
{
    return {{0, 0}, {float(m_surface.width()), float(m_surface.height())}};
}

ombrel_Point DrowselView::viewOriginInRoot()
{
    QPointF p = originOnScreens();
    return {float(p.x()), float(p.y())};
}

ombrel_Point DrowselView::pointerInRoot()
{
    QPointF p = pointerOnScreens();
    return {float(p.x()), float(p.y())};
}

int DrowselView::screenAt(float x, float y)
{
    return screenIndexAt(QPointF(x, y));
}

void DrowselView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!xwindow) {
        p.fillRect(rect(), Qt::black);
        return;
    }
    m_surface.setDevicePixelRatio(devicePixelRatioF());
    p.drawImage(QPointF(0, 0), m_surface);
}
