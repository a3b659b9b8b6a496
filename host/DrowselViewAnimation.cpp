// The frame loop of DrowselView: start, ticks paced by the delay each draw asks for, resizes, stop and
// destruction.
#include "host/DrowselView.h"

#include <drowsel/fps.h>

#include "ombrel/HackFatal.h"
#include "host/PrefsReader.h"
#include "platform/FrameTimer.h"
#include "platform/GraphicsContext.h"
#include "platform/PlatformLog.h"
#include <drowsel/yarandom.h>

#include <QPaintEvent>
#include <QPainter>

#include <sys/mman.h>

#include <algorithm>
#include <cmath>

DrowselView::~DrowselView()
{
    DROWSEL_ASSERT(!isAnimating(), "still animating");
    DROWSEL_ASSERT(!xdata, "xdata not yet freed");
    fps_free(fpst);
    if (xdpy)
        ombrel_free_display(xdpy);
}

void DrowselView::startAnimation()
{
    DROWSEL_ASSERT(!isAnimating(), "already animating");
    DROWSEL_ASSERT(!initted_p && !xdata, "already initialized");
    // A run starts with a frame at once, whatever delay the last frame of an earlier run asked for.
    next_frame_time = 0;
    m_frameSlot = m_tickDue = 0;
    ScreenSaverView::startAnimation();
    // Off-screen rendering is driven by its caller: the first tick waits its interval like every other.
    if (m_drawsEveryTick)
        scheduleTickAt(FrameTimer::now() + animationTimeInterval());
}

void DrowselView::stopAnimation()
{
    DROWSEL_ASSERT(isAnimating(), "not animating");
    if (initted_p) {
        m_freeing = true;
        runHack([&] { dwft->free_cb(xdpy, xwindow, xdata); });
        m_freeing = false;
        initted_p = false;
        xdata = nullptr;
        // Whatever the hack left armed or watched ends with its run: nothing calls into freed state.
        ombrel_sources_clear(xdpy);
    }
    ScreenSaverView::stopAnimation();
}

void DrowselView::animateOneFrame()
{
    if (!initted_p) {
        // A table without a callback the loop calls would crash the process that shows it: the run ends
        // with the reason instead.
        if (const char *missing = drowsel_missing_callback(dwft, 0)) {
            const QString reason = QString("the function table has no %1").arg(missing);
            platform_log("%s: %s", dwft->progclass, qPrintable(reason));
            endRunWithFailure(reason);
            return;
        }
        if (!xdpy) {
            xdpy = ombrel_make_display(this);
            xwindow = XRootWindow(xdpy, 0);
        }
        initted_p = true;
        resized_p = false;
        DROWSEL_ASSERT(!xdata, "xdata already initialized");
        OmbrelCallbackScope scope(this);
        // This view's own stream: re-seeding it leaves every other view's sequence as it was.
        ya_rand_init(0);
        XSetWindowBackground(xdpy, xwindow, get_pixel_resource(xdpy, nullptr, "background", "Background"));
        XClearWindow(xdpy, xwindow);
        setMouseTracking(true);
        if (!runHack([&] { xdata = dwft->init_cb(xdpy, xwindow, dwft->setup_arg); }))
            return;
        // Each start gets a fresh meter, or none when the overlay was switched off since the last run.
        fps_free(fpst);
        fpst = fps_init(xdpy, xwindow);
        if (fpst && !dwft->fps_cb)
            dwft->fps_cb = screenhack_do_fps;
        m_lastFrameEnd = 0;
    }

    if (!isPreview())
        setCursorHiddenUntilMouseMoves();

    double start = FrameTimer::now();
    if (!m_drawsEveryTick && start < next_frame_time) {
        scheduleNextFrame(start);
        return;
    }

    // The time between the end of the last frame and this one is time the hack did not spend working.
    if (fpst && m_lastFrameEnd > 0 && start > m_lastFrameEnd)
        fps_slept(fpst, (unsigned long)((start - m_lastFrameEnd) * 1000000.0));

    if (resized_p) {
        resizeContext();
        QSizeF size = frameSize();
        resized_p = false;
        if (!runHack([&] { dwft->reshape_cb(xdpy, xwindow, xdata, (unsigned int)size.width(), (unsigned int)size.height()); }))
            return;
    }
    unsigned long delay = 0;
    bool drawn = runHack([&] {
        delay = dwft->draw_cb(xdpy, xwindow, xdata);
        if (fpst)
            dwft->fps_cb(xdpy, xwindow, fpst, xdata);
    });
    if (!drawn)
        return;
    ++m_counters.framesDrawn;
    XSync(xdpy, False);
    // The frame reaches the screen once, after the draw: nothing shows half a frame.
    presentFrame();
    // The next frame is due the delay after this draw ended, on the monotonic clock.
    m_lastFrameEnd = FrameTimer::now();
    next_frame_time = m_lastFrameEnd + double(uint32_t(delay)) / 1000000.0;
    // Frames are paced in slots of the screen's refresh period: a frame that was on time takes its slot
    // from the time it was due, so that timer latency does not add up from frame to frame.
    double refresh = refreshPeriod();
    m_frameSlot = (m_tickDue > 0 && start >= m_tickDue && start - m_tickDue < refresh) ? m_tickDue : start;
    scheduleNextFrame(start);
}

// Arms the view's timer for the moment the next frame is due, and no sooner than one refresh period after
// the slot of the last frame; Xt timeouts wake the loop by themselves. Off-screen rendering draws on every
// tick, at the interval its caller sets.
void DrowselView::scheduleNextFrame(double now)
{
    if (m_drawsEveryTick)
        return;
    double due = std::max(next_frame_time, m_frameSlot + refreshPeriod());
    m_tickDue = std::max(due, now);
    scheduleTickAt(m_tickDue);
}

bool DrowselView::runHack(const std::function<void()> &callback)
{
    try {
        OmbrelCallbackScope scope(this);
        callback();
        return true;
    } catch (const HackFatal &fatal) {
        failRun(fatal.reason, xdata && !m_freeing);
        return false;
    }
}

void DrowselView::runHackCallback(const std::function<void()> &callback)
{
    runHack(callback);
}

void DrowselView::failRun(const std::string &reason, bool freeHack)
{
    platform_log("%s: %s", dwft->progclass, reason.c_str());
    if (!freeHack) {
        // Half-made or half-freed: the hack's state is left as it is rather than freed on a guess.
        initted_p = false;
        xdata = nullptr;
        ombrel_sources_clear(xdpy);
    }
    endRunWithFailure(QString::fromUtf8(reason.c_str()));
}

void DrowselView::frameSizeChanged()
{
    if (isAnimating()) {
        resized_p = true;
        // The hack redraws for its new size at once, whatever delay its last frame asked for.
        next_frame_time = 0;
        m_frameSlot = 0;
        if (initted_p && !m_drawsEveryTick)
            scheduleTickAt(FrameTimer::now());
    }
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
        m_rootContext->trackDamage();
    }
    return m_rootContext.get();
}

namespace {

// An image whose memory the kernel provides page by page on first touch: until X calls draw into it, it
// takes address space only.
QImage untouchedImage(QSize size)
{
    struct Mapping {
        void *address;
        size_t bytes;
    };
    const size_t bytes = size_t(size.width()) * 4 * size_t(size.height());
    void *address = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED)
        return QImage(size, QImage::Format_RGB32);
    return QImage(static_cast<uchar *>(address), size.width(), size.height(), size.width() * 4,
                  QImage::Format_RGB32,
                  [](void *info) {
                      auto *m = static_cast<Mapping *>(info);
                      munmap(m->address, m->bytes);
                      delete m;
                  },
                  new Mapping{address, bytes});
}

} // namespace

// The root window's surface follows the view's size; what was drawn stays at the top-left corner, and
// the new area shows the window's background until the hack draws there.
void DrowselView::resizeSurface()
{
    QSize size = frameSize().toSize().expandedTo(QSize(1, 1));
    if (m_surface.size() == size)
        return;
    if (!showsRootSurface()) {
        m_surface = untouchedImage(size);
        if (m_rootContext)
            m_rootContext->setTarget(&m_surface);
        return;
    }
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

QImage DrowselView::failureImage() const
{
    QSize size = frameSize().toSize().expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    QFont font = p.font();
    font.setPixelSize(std::max(10, std::min(18, size.height() / 12)));
    p.setFont(font);
    p.setPen(Qt::white);
    const int margin = font.pixelSize();
    p.drawText(QRect(QPoint(margin, margin), size - QSize(2 * margin, 2 * margin)),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, failure());
    return image;
}

QImage DrowselView::renderedFrame()
{
    return failure().isEmpty() ? m_surface.copy() : failureImage();
}

void DrowselView::presentFrame()
{
    QRegion damaged = takeDamagedRegion();
    // repaint, not update: painted and flushed now, with no update request left to wake the loop again.
    if (!damaged.isEmpty())
        repaint(damaged);
}

QRegion DrowselView::takeDamagedRegion()
{
    return m_rootContext ? logicalRegion(m_rootContext->takeDamage(), devicePixelRatioF()) : QRegion();
}

QRegion DrowselView::logicalRegion(const std::vector<QRect> &deviceRects, double ratio)
{
    QRegion region;
    for (const QRect &r : deviceRects) {
        if (ratio == 1.0) {
            region += r;
            continue;
        }
        // A device pixel that a logical one covers in part still needs that logical pixel repainted.
        const int left = int(std::floor(r.left() / ratio)), top = int(std::floor(r.top() / ratio));
        const int right = int(std::ceil((r.right() + 1) / ratio)), bottom = int(std::ceil((r.bottom() + 1) / ratio));
        region += QRect(left, top, right - left, bottom - top);
    }
    return region;
}

void DrowselView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    if (!failure().isEmpty()) {
        QImage image = failureImage();
        image.setDevicePixelRatio(devicePixelRatioF());
        p.drawImage(QPointF(0, 0), image);
        return;
    }
    if (!xwindow) {
        p.fillRect(rect(), Qt::black);
        return;
    }
    m_surface.setDevicePixelRatio(devicePixelRatioF());
    // Only the region asked for, one rectangle at a time: under a rectangular clip the surface is copied
    // as it is, pixel for pixel, whatever the ratio; a frame's few small rectangles cost what they cover.
    for (const QRect &r : event->region()) {
        p.setClipRect(r);
        p.drawImage(QPointF(0, 0), m_surface);
    }
}
