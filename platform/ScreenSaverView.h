#pragma once

#include "platform/PlatformExport.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class FrameTimer;
struct XrmOptionDescRec;
struct drowsel_function_table;

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

// The base of every saver view. It owns the animation timer (each tick calls animateOneFrame), knows
// whether it is a preview or the screen saver itself, and hands mouse and key events to virtual
// handlers named after the events they stand for. A saver that is not a preview ends on user activity:
// the handlers' base versions report it through the activity callback.
class DROWSEL_PLATFORM_API ScreenSaverView : public QWidget {
public:
    ScreenSaverView(const QRect &frame, bool isPreview, QWidget *parent = nullptr);
    ~ScreenSaverView() override;

    bool isPreview() const { return m_preview; }
    bool isAnimating() const { return m_animating; }
    virtual void startAnimation();
    virtual void stopAnimation();
    virtual void animateOneFrame() {}

    // Seconds between two ticks of the animation timer, unless a tick arms the next one itself.
    double animationTimeInterval() const { return m_interval; }
    // The FrameTimer::now() time before which the saver wants no new frame (its last frame's delay); 0 when
    // it has asked for nothing. Frames drawn on demand honour it so that a saver never runs faster than it asks.
    virtual double nextFrameDue() const { return 0; }
    void setAnimationTimeInterval(double seconds);

    // The saver's command-line switches (its own and the built-in ones), ended by a record whose option is
    // null; null for a view that takes none.
    virtual const XrmOptionDescRec *commandLineSwitches() const { return nullptr; }
    // The name of the saver's preferences domain; empty for a view that keeps none.
    virtual QString preferencesDomain() const { return QString(); }
    // This view's copy of its saver's function table, as the saver's setup left it; null for a view without.
    virtual const drowsel_function_table *functionTable() const { return nullptr; }

    virtual bool hasConfigureSheet() const { return false; }
    // A new preferences window owned by the caller, or null.
    virtual QWidget *configureSheet() { return nullptr; }

    // The view's size in device pixels (logical size times the device pixel ratio).
    QSizeF frameSize() const;
    // Where the view's top-left corner and the pointer are, in device pixels from the top-left corner of
    // the first screen; and the index of the screen showing such a point (-1 for none).
    QPointF originOnScreens() const;
    static QPointF pointerOnScreens();
    static int screenIndexAt(const QPointF &pointOnScreens);

    // What the current (or last) run did, counted by the host so that tests can check its contracts: every
    // drawn frame arms the timer once, and a stop leaves no OpenGL object of the run alive.
    struct RunCounters {
        long framesDrawn = 0;
        long timerArmings = 0;
        long glObjectsLeftByRun = 0; // display lists, textures and buffers still alive after the hack's free
        long liveGLObjects = 0;      // of the run, alive once the stop is done
    };
    const RunCounters &runCounters() const { return m_counters; }

    // Why the last run ended by itself (a fatal error of the saver); empty when it runs or was stopped.
    const QString &failure() const { return m_failure; }
    // Called once when a run ends by itself; the view then shows the reason in place of the saver.
    void setFailureHandler(std::function<void(const QString &reason)> handler);

    // Off-screen rendering: draw on every tick, whatever delay the previous frame asked for.
    virtual void setDrawsEveryTick(bool) {}
    // The frame drawn last, in device pixels.
    virtual QImage renderedFrame() { return grab().toImage(); }

    // Called on user activity (key, click, pointer moved further than a few pixels) that the base
    // handlers receive; a full-screen host ends the saver there.
    // The pointer's position when the handler is set (and again when the animation starts) is where
    // "moved" is measured from, so the first motion counts however far it goes (one large jump, or a jump
    // to another monitor). Where the platform cannot tell where the pointer is (Wayland tells a client only
    // once the pointer is over one of its windows), the first position the view sees, as the pointer
    // enters it or first moves over it, stands for it.
    void setUserActivityHandler(std::function<void()> handler);
    // Hides the cursor until the pointer moves.
    void setCursorHiddenUntilMouseMoves();

    // Pointer travel, in logical pixels, that counts as the user coming back; less is a jiggle of the desk.
    static constexpr double activityDistance = 10.0;

protected:
    virtual void mouseDown(QMouseEvent *event);
    virtual void mouseUp(QMouseEvent *event);
    virtual void rightMouseDown(QMouseEvent *event);
    virtual void rightMouseUp(QMouseEvent *event);
    virtual void otherMouseDown(QMouseEvent *event);
    virtual void otherMouseUp(QMouseEvent *event);
    virtual void mouseMoved(QMouseEvent *event);
    virtual void mouseDragged(QMouseEvent *event);
    virtual void rightMouseDragged(QMouseEvent *event);
    virtual void otherMouseDragged(QMouseEvent *event);
    virtual void scrollWheel(QWheelEvent *event);
    virtual void keyDown(QKeyEvent *event);
    virtual void keyUp(QKeyEvent *event);
    // The view's size changed (called after the new size is in place).
    virtual void frameSizeChanged() {}
    // Arms the animation timer for its next tick at `due` (a FrameTimer::now() time), in place of the
    // animation interval; does nothing unless animating.
    void scheduleTickAt(double due);
    // Ends the run with its reason: stops the animation, keeps the reason for the view to show and tells
    // the failure handler.
    void endRunWithFailure(const QString &reason);
    RunCounters m_counters;
    // Refresh period of the screen showing the view, in seconds (1/60 when unknown).
    double refreshPeriod() const;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    void reportActivity();
    void pointerMoved(QMouseEvent *event);
    void takeStartPointer();
    void tick();

    std::unique_ptr<FrameTimer> m_timer;
    bool m_tickArmed = false;
    double m_interval = 1.0 / 60.0;
    bool m_preview;
    bool m_animating = false;
    bool m_cursorHidden = false;
    // Global, where the pointer was when the animation started; unknown until seen where the platform
    // cannot tell.
    std::optional<QPointF> m_startPointer;
    std::function<void()> m_activity;
    std::function<void(const QString &)> m_failed;
    QString m_failure;
};
