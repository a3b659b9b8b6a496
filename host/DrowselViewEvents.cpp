// Mouse, wheel and key events of a preview view, offered to the hack as X events.
#include "host/DrowselView.h"

#include "platform/PlatformLog.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cstdlib>
#include <cstring>

namespace {

unsigned int modifierState(Qt::KeyboardModifiers m)
{
    unsigned int state = 0;
    if (m & Qt::ShiftModifier)
        state |= ShiftMask;
    if (m & Qt::ControlModifier)
        state |= ControlMask;
    if (m & Qt::AltModifier)
        state |= Mod1Mask;
    if (m & Qt::MetaModifier)
        state |= Mod2Mask;
    return state;
}

// X's number of a mouse button: left 1, middle 2, right 3; back and forward 8 and 9, further ones on from
// 10 (wheel clicks are 4 to 7).
unsigned int xButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return Button1;
    case Qt::MiddleButton: return Button2;
    case Qt::RightButton: return Button3;
    case Qt::NoButton: return 0;
    default: break;
    }
    unsigned int bit = 0;
    for (unsigned bits = unsigned(button); bits > 1; bits >>= 1)
        ++bit;
    return bit + 5; // Qt::BackButton (0x8) is 8
}

// The state bits of the buttons held before the event, as X reports them: a press does not count its own
// button yet, a release still does.
unsigned int buttonState(const QMouseEvent *event)
{
    Qt::MouseButtons held = event->buttons();
    if (event->type() == QEvent::MouseButtonPress)
        held &= ~event->button();
    else if (event->type() == QEvent::MouseButtonRelease)
        held |= event->button();
    unsigned int state = 0;
    if (held & Qt::LeftButton)
        state |= Button1Mask;
    if (held & Qt::MiddleButton)
        state |= Button2Mask;
    if (held & Qt::RightButton)
        state |= Button3Mask;
    return state;
}

// The ISO Latin-1 code of the event's first character, or 0 when there is none.
unsigned int latin1Code(const QKeyEvent *event)
{
    QString text = event->text();
    if (text.isEmpty() || text.at(0).unicode() > 0xff)
        return 0;
    return text.at(0).unicode();
}

} // namespace

bool DrowselView::doEvent(QInputEvent *event, int type)
{
    if (!isPreview() || !isAnimating() || !initted_p)
        return false;

    XEvent xe;
    memset(&xe, 0, sizeof xe);
    xe.xany.type = type;
    unsigned int state = modifierState(event->modifiers());
    double ratio = devicePixelRatioF();
    auto *pointer = dynamic_cast<QSinglePointEvent *>(event);
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (mouse)
        state |= buttonState(mouse);
    int x = pointer ? int(pointer->position().x() * ratio) : 0;
    int y = pointer ? int(pointer->position().y() * ratio) : 0;

    switch (type) {
    case KeyPress:
    case KeyRelease:
        xe.xkey.keycode = latin1Code(static_cast<QKeyEvent *>(event));
        xe.xkey.state = state;
        break;
    case ButtonPress:
    case ButtonRelease:
        xe.xbutton.x = x;
        xe.xbutton.y = y;
        xe.xbutton.state = state;
        if (auto *wheel = dynamic_cast<QWheelEvent *>(event)) {
            QPoint d = wheel->angleDelta();
            xe.xbutton.button = d.y() > 0 ? 4 : d.y() < 0 ? 5 : d.x() > 0 ? 6 : d.x() < 0 ? 7 : 0;
        } else {
            xe.xbutton.button = mouse ? xButton(mouse->button()) : 0;
        }
        break;
    case MotionNotify:
        xe.xmotion.x = x;
        xe.xmotion.y = y;
        xe.xmotion.state = state;
        break;
    default:
        DROWSEL_FAIL("not an event type: %d", type);
    }

    bool taken = false;
    if (!runHack([&] { taken = dwft->event_cb(xdpy, xwindow, xdata, &xe); }))
        return true;
    if (taken) {
        event->accept();
        // What the hack drew in answer shows with the next frame or now, whichever comes first.
        update(takeDamagedRegion());
    }
    return taken;
}

void DrowselView::mouseDown(QMouseEvent *e)
{
    if (!doEvent(e, ButtonPress))
        ScreenSaverView::mouseDown(e);
}

void DrowselView::mouseUp(QMouseEvent *e)
{
    if (!doEvent(e, ButtonRelease))
        ScreenSaverView::mouseUp(e);
}

void DrowselView::rightMouseDown(QMouseEvent *e)
{
    if (!doEvent(e, ButtonPress))
        ScreenSaverView::rightMouseDown(e);
}

void DrowselView::rightMouseUp(QMouseEvent *e)
{
    if (!doEvent(e, ButtonRelease))
        ScreenSaverView::rightMouseUp(e);
}

void DrowselView::otherMouseDown(QMouseEvent *e)
{
    if (!doEvent(e, ButtonPress))
        ScreenSaverView::otherMouseDown(e);
}

void DrowselView::otherMouseUp(QMouseEvent *e)
{
    if (!doEvent(e, ButtonRelease))
        ScreenSaverView::otherMouseUp(e);
}

void DrowselView::mouseMoved(QMouseEvent *e)
{
    if (!doEvent(e, MotionNotify))
        ScreenSaverView::mouseMoved(e);
}

void DrowselView::mouseDragged(QMouseEvent *e)
{
    if (!doEvent(e, MotionNotify))
        ScreenSaverView::mouseDragged(e);
}

void DrowselView::rightMouseDragged(QMouseEvent *e)
{
    if (!doEvent(e, MotionNotify))
        ScreenSaverView::rightMouseDragged(e);
}

void DrowselView::otherMouseDragged(QMouseEvent *e)
{
    if (!doEvent(e, MotionNotify))
        ScreenSaverView::otherMouseDragged(e);
}

void DrowselView::scrollWheel(QWheelEvent *e)
{
    if (!doEvent(e, ButtonPress))
        ScreenSaverView::scrollWheel(e);
}

void DrowselView::keyDown(QKeyEvent *e)
{
    if (!doEvent(e, KeyPress))
        ScreenSaverView::keyDown(e);
}

void DrowselView::keyUp(QKeyEvent *e)
{
    if (!doEvent(e, KeyRelease))
        ScreenSaverView::keyUp(e);
}
