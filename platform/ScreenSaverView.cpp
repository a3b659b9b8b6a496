/*
 * Drives a saver view's frame loop and turns input into user-activity reports. startAnimation
 * resets the run's counters and failure, takes the start pointer and arms the FrameTimer for now;
 * each tick draws one frame and re-arms at m_interval unless the frame called scheduleTickAt
 * itself. The base input handlers ignore each event, so it passes on to the parent, and report
 * activity on presses, wheel, keys and pointer travel beyond activityDistance.
 */
#include "platform/ScreenSaverView.h"

#include "platform/FrameTimer.h"

#include <QGuiApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>


ScreenSaverView::ScreenSaverView(const QRect &frame, bool isPreview, QWidget *parent)
    : QWidget(parent), m_preview(isPreview)
{
    setGeometry(frame);
    setFocusPolicy(Qt::StrongFocus);
    m_timer = std::make_unique<FrameTimer>([this] { tick(); });
}

ScreenSaverView::~ScreenSaverView() = default;

void ScreenSaverView::startAnimation()
{
    // The pointer's place when the saver starts: any move further than the jitter from there is the user
    // coming back, the first move as much as later ones, on this screen or from another.
    takeStartPointer();
    m_animating = true;
    // Counters start from zero on each start, so they describe only the current run.
    m_counters = RunCounters();
    m_failure.clear();
    // The first frame is due at once, not one interval later.
    scheduleTickAt(FrameTimer::now());
}

void ScreenSaverView::stopAnimation()
{
    m_timer->stop();
    m_tickArmed = false;
    // With m_animating false, a tick already running does not re-arm, and later scheduleTickAt
    // calls are ignored.
    m_animating = false;
}

void ScreenSaverView::setAnimationTimeInterval(double seconds)
{
    m_interval = seconds;
    // A pending tick moves to now plus the new interval; if none is armed, the next tick's own
    // re-arming reads m_interval.
    if (m_animating && m_timer->isArmed())
        scheduleTickAt(FrameTimer::now() + seconds);
}

void ScreenSaverView::scheduleTickAt(double due)
{
    if (!m_animating)
        return;
    m_timer->armAt(due);
    m_tickArmed = true;
    ++m_counters.timerArmings;
}

void ScreenSaverView::setFailureHandler(std::function<void(const QString &)> handler)
{
    m_failed = std::move(handler);
}

void ScreenSaverView::endRunWithFailure(const QString &reason)
{
    // The reason stays until the next startAnimation clears it, and update repaints the view so
    // that it can show the reason.
    m_failure = reason;
    if (m_animating)
        stopAnimation();
    update();
    if (m_failed)
        m_failed(reason);
}

// One tick: a frame, then the next tick at the interval unless the frame armed it for its own time.
void ScreenSaverView::tick()
{
    // Cleared before the frame so that a scheduleTickAt call inside animateOneFrame is seen; a
    // frame that stopped the animation leaves m_animating false, and nothing is re-armed.
    m_tickArmed = false;
    animateOneFrame();
    if (m_animating && !m_tickArmed)
        scheduleTickAt(FrameTimer::now() + m_interval);
}

double ScreenSaverView::refreshPeriod() const
{
    QScreen *s = screen();
    double rate = s ? s->refreshRate() : 0.0;
    // Rates under 1 Hz count as unknown; 144 Hz gives about 0.00694 s.
    return rate >= 1.0 ? 1.0 / rate : 1.0 / 60.0;
}

QSizeF ScreenSaverView::frameSize() const
{
    double ratio = devicePixelRatioF();
    return QSizeF(width() * ratio, height() * ratio);
}

namespace {

// Global logical coordinates, measured from the top-left corner of the first screen, in device pixels.
QPointF onScreens(const QPointF &global, double ratio)
{
    QPointF first;
    const auto screens = QGuiApplication::screens();
    if (!screens.isEmpty())
        first = screens.first()->geometry().topLeft();
    // With the first screen at (0, 0), global (100, 50) at ratio 2 gives (200, 100).
    return (global - first) * ratio;
}

} // namespace

QPointF ScreenSaverView::originOnScreens() const
{
    return onScreens(mapToGlobal(QPointF(0, 0)), devicePixelRatioF());
}

QPointF ScreenSaverView::pointerOnScreens()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    // Scaled by the ratio of the screen under the cursor, or by 1 when no screen is there.
    return onScreens(QCursor::pos(), screen ? screen->devicePixelRatio() : 1.0);
}

int ScreenSaverView::screenIndexAt(const QPointF &pointOnScreens)
{
    const auto screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return -1;
    // Undoes onScreens with the first screen's ratio: (200, 100) at ratio 2 is logical (100, 50)
    // past that screen's top-left corner.
    QPointF global = pointOnScreens / screens.first()->devicePixelRatio() + screens.first()->geometry().topLeft();
    QScreen *screen = QGuiApplication::screenAt(global.toPoint());
    return screen ? int(screens.indexOf(screen)) : -1;
}

void ScreenSaverView::setCursorHiddenUntilMouseMoves()
{
    if (m_cursorHidden)
        return;
    m_cursorHidden = true;
    setCursor(Qt::BlankCursor);
}

void ScreenSaverView::reportActivity()
{
    if (m_activity)
        m_activity();
}

// Presses report activity; releases only pass the event on.
void ScreenSaverView::mouseDown(QMouseEvent *event) { event->ignore(); reportActivity(); }
void ScreenSaverView::mouseUp(QMouseEvent *event) { event->ignore(); }
void ScreenSaverView::rightMouseDown(QMouseEvent *event) { event->ignore(); reportActivity(); }
void ScreenSaverView::rightMouseUp(QMouseEvent *event) { event->ignore(); }
void ScreenSaverView::otherMouseDown(QMouseEvent *event) { event->ignore(); reportActivity(); }
void ScreenSaverView::otherMouseUp(QMouseEvent *event) { event->ignore(); }
void ScreenSaverView::mouseDragged(QMouseEvent *event) { pointerMoved(event); }
void ScreenSaverView::rightMouseDragged(QMouseEvent *event) { pointerMoved(event); }
void ScreenSaverView::otherMouseDragged(QMouseEvent *event) { pointerMoved(event); }
void ScreenSaverView::scrollWheel(QWheelEvent *event) { event->ignore(); reportActivity(); }
void ScreenSaverView::keyDown(QKeyEvent *event) { event->ignore(); reportActivity(); }
void ScreenSaverView::keyUp(QKeyEvent *event) { event->ignore(); }

void ScreenSaverView::setUserActivityHandler(std::function<void()> handler)
{
    m_activity = std::move(handler);
    // Re-taking the start pointer measures travel from where the pointer is when the handler is
    // set.
    takeStartPointer();
}

void ScreenSaverView::takeStartPointer()
{
    // An X server answers where the pointer is at any time; a Wayland client's idea of it is whatever it
    // saw last on one of its own windows, perhaps long ago, so there the first position seen counts.
    if (QGuiApplication::platformName().startsWith("wayland"))
        m_startPointer.reset();
    else
        m_startPointer = QCursor::pos();
}

void ScreenSaverView::mouseMoved(QMouseEvent *event) { pointerMoved(event); }

void ScreenSaverView::pointerMoved(QMouseEvent *event)
{
    event->ignore();
    QPointF p = event->globalPosition();
    // With no known start, the first move sets it and reports nothing. After that, a move from (0,
    // 0) to (6, 9) is about 10.8 away and reports; a move to (6, 8) is exactly 10 and does not.
    if (!m_startPointer)
        m_startPointer = p;
    else if (std::hypot(p.x() - m_startPointer->x(), p.y() - m_startPointer->y()) > activityDistance)
        reportActivity();
}

void ScreenSaverView::enterEvent(QEnterEvent *event)
{
    // Fills only an unknown start, never one already taken.
    if (!m_startPointer)
        m_startPointer = event->globalPosition();
    QWidget::enterEvent(event);
}

void ScreenSaverView::mousePressEvent(QMouseEvent *event)
{
    switch (event->button()) {
    case Qt::LeftButton: mouseDown(event); break;
    case Qt::RightButton: rightMouseDown(event); break;
    // Any button but left and right goes to the other-button handlers.
    default: otherMouseDown(event); break;
    }
}

void ScreenSaverView::mouseReleaseEvent(QMouseEvent *event)
{
    switch (event->button()) {
    case Qt::LeftButton: mouseUp(event); break;
    case Qt::RightButton: rightMouseUp(event); break;
    default: otherMouseUp(event); break;
    }
}

void ScreenSaverView::mouseMoveEvent(QMouseEvent *event)
{
    // Any motion brings the hidden cursor back, whether or not it counts as activity.
    if (m_cursorHidden) {
        m_cursorHidden = false;
        unsetCursor();
    }
    Qt::MouseButtons b = event->buttons();
    // Left wins over right, and right over the rest: left and right held together reach
    // mouseDragged.
    if (b & Qt::LeftButton)
        mouseDragged(event);
    else if (b & Qt::RightButton)
        rightMouseDragged(event);
    else if (b != Qt::NoButton)
        otherMouseDragged(event);
    else
        mouseMoved(event);
}

void ScreenSaverView::wheelEvent(QWheelEvent *event) { scrollWheel(event); }
void ScreenSaverView::keyPressEvent(QKeyEvent *event) { keyDown(event); }
void ScreenSaverView::keyReleaseEvent(QKeyEvent *event) { keyUp(event); }

void ScreenSaverView::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first, so the new size is in place when frameSizeChanged runs.
    QWidget::resizeEvent(event);
    frameSizeChanged();
}
