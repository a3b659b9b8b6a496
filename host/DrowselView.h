#pragma once

#include "host/screenhack.h"
#include "ombrel/ombrel_private.h"
#include "platform/ScreenSaverView.h"

#include <QImage>

#include <memory>

class GraphicsContext;
class QInputEvent;
class UserDefaultsController;

// The host of an X11 display hack: finds the hack's function table in its own bundle, merges the hack's
// switches and defaults with the built-in ones, keeps its resource database, and runs the hack's
// callbacks frame by frame on an emulated display whose root window is this view.
class DrowselView : public ScreenSaverView, public OmbrelViewHost {
public:
    DrowselView(const QRect &frame, bool isPreview, QWidget *parent = nullptr);
    ~DrowselView() override;

    PrefsReader *prefsReader() override { return m_prefsReader.get(); }
    UserDefaultsController *userDefaultsController();
    drowsel_function_table *functionTable() const { return dwft; }
    // Sets a hack's table up, once per table and process: runs its setup and merges the built-in switches
    // ahead of the hack's own into table->options. Returns the merged switches; later calls return them at once.
    static XrmOptionDescRec *setUpTable(drowsel_function_table *table);

    void startAnimation() override;
    void stopAnimation() override;
    void animateOneFrame() override;

    void setDrawsEveryTick(bool on) override { m_drawsEveryTick = on; }
    // A copy of its own: later frames do not draw into it. After a fatal error, the picture of its reason.
    QImage renderedFrame() override;

    bool hasConfigureSheet() const override { return true; }
    QWidget *configureSheet() override;
    static bool performGammaFade() { return true; }

    // Offers a platform event to the hack as an X event of the given type; true when the hack took it.
    bool doEvent(QInputEvent *event, int type);

    // Makes this view's drawing state current before a callback of the hack (frames, events, Xt timeouts
    // and inputs): names the program after this view's hack. A view drawing with OpenGL extends it to make
    // its context current.
    void prepareContext() override;
    void runHackCallback(const std::function<void()> &callback) override;

protected:
    // Runs a callback of the hack; a fatal error of the hack ends this view's run. False when it did.
    bool runHack(const std::function<void()> &callback);
    // Ends the run after a fatal error of the hack: logs the reason under the saver's name and shows it in
    // the view. `freeHack` is false when the hack's state is not whole (its init or free failed).
    void failRun(const std::string &reason, bool freeHack);

    virtual void resizeContext() {}

    drowsel_function_table *findFunctionTable();
    void setShellPath();
    void setResourcesEnv(const QString &name);

    // OmbrelViewHost
    GraphicsContext *rootContext() override;
    ombrel_Rect viewFrame() override;
    ombrel_Point viewOriginInRoot() override;
    ombrel_Point pointerInRoot() override;
    int screenAt(float x, float y) override;

    void frameSizeChanged() override;
    void paintEvent(QPaintEvent *event) override;

    void mouseDown(QMouseEvent *event) override;
    void mouseUp(QMouseEvent *event) override;
    void otherMouseDown(QMouseEvent *event) override;
    void otherMouseUp(QMouseEvent *event) override;
    void mouseMoved(QMouseEvent *event) override;
    void mouseDragged(QMouseEvent *event) override;
    void otherMouseDragged(QMouseEvent *event) override;
    void scrollWheel(QWheelEvent *event) override;
    void keyDown(QKeyEvent *event) override;
    void keyUp(QKeyEvent *event) override;

    drowsel_function_table *dwft = nullptr;
    std::unique_ptr<PrefsReader> m_prefsReader;
    bool setup_p = false;
    bool initted_p = false;
    bool resized_p = false;
    // When the next frame is due, on the monotonic clock (FrameTimer::now()).
    double next_frame_time = 0;
    Display *xdpy = nullptr;
    Window xwindow = nullptr;
    void *xdata = nullptr;
    fps_state *fpst = nullptr;

    // What the view shows after a fatal error of its hack: the reason, white on black.
    QImage failureImage() const;

private:
    QString className() const;
    void resizeSurface();
    void scheduleNextFrame(double now);

    bool m_drawsEveryTick = false;
    bool m_freeing = false;
    double m_lastFrameEnd = 0; // when the last drawn frame ended, for the meter's idle time
    double m_frameSlot = 0; // when the last frame was due (or began, when late)
    double m_tickDue = 0;   // what the view's timer is armed for
    QImage m_surface;
    std::unique_ptr<GraphicsContext> m_rootContext;
};

// Defines a saver bundle's principal class, an empty subclass of BASE, and exports its factory.
#define DROWSEL_PRINCIPAL_CLASS(CLASS, BASE)                                                   \
    class CLASS : public BASE {                                                                \
    public:                                                                                    \
        using BASE::BASE;                                                                      \
    };                                                                                         \
    extern "C" __attribute__((visibility("default"))) ScreenSaverView *CLASS##_create(        \
        const QRect &frame, bool isPreview)                                                    \
    {                                                                                          \
        return new CLASS(frame, isPreview);                                                    \
    }
