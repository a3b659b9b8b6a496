#pragma once

#include <drowsel/screenhack.h>
#include "host/PrefsReader.h"
#include "ombrel/ombrel_private.h"
#include "platform/ScreenSaverView.h"
#include <drowsel/yarandom.h>

#include <QImage>
#include <QRegion>

#include <memory>
#include <vector>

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
    double nextFrameDue() const override { return next_frame_time; }
    UserDefaultsController *userDefaultsController();
    // This view's own copy of its hack's table, as the setup left it, with the merged switches and the
    // frame-rate callback in use. The bundle's exported table is never written.
    drowsel_function_table *functionTable() const override { return dwft; }
    const XrmOptionDescRec *commandLineSwitches() const override { return dwft->options; }
    QString preferencesDomain() const override { return QString::fromUtf8(m_domain); }

    void startAnimation() override;
    void stopAnimation() override;
    void animateOneFrame() override;

    void setDrawsEveryTick(bool on) override { m_drawsEveryTick = on; }
    // A copy of its own: later frames do not draw into it. After a fatal error, the picture of its reason.
    QImage renderedFrame() override;

    bool hasConfigureSheet() const override { return true; }
    QWidget *configureSheet() override;
    static bool performGammaFade() { return true; }

    // Device-pixel rectangles as the region of logical pixels that covers them, rounded outward.
    static QRegion logicalRegion(const std::vector<QRect> &deviceRects, double ratio);

    // Offers a platform event to the hack as an X event of the given type; true when the hack took it.
    bool doEvent(QInputEvent *event, int type);

    // While a callback of this view's hack runs, the process-wide progname and progclass name its hack,
    // ya_random() draws from this view's stream and DROWSEL_CLASSPATH (for the programs a hack starts)
    // names its preferences; then its drawing state is made current (prepareContext).
    void enterCallback() override;
    void leaveCallback() override;
    void runHackCallback(const std::function<void()> &callback) override;

protected:
    // Makes the view's drawing state current; a view drawing with OpenGL makes its context current.
    virtual void prepareContext() {}
    // Runs a callback of the hack inside the view's bracket; a fatal error of the hack ends this view's run.
    // False when it did.
    bool runHack(const std::function<void()> &callback);
    // Ends the run after a fatal error of the hack: logs the reason under the saver's name and shows it in
    // the view. `freeHack` is false when the hack's state is not whole (its init or free failed).
    void failRun(const std::string &reason, bool freeHack);

    virtual void resizeContext() {}
    // Shows a drawn frame, from its tick: the rectangles of the root window's surface that the frame
    // touched are painted and flushed before the tick returns; a frame that drew nothing shows nothing.
    virtual void presentFrame();
    // The surface's rectangles touched since the last call, in the view's logical pixels, leaving none
    // behind.
    QRegion takeDamagedRegion();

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
    void rightMouseDown(QMouseEvent *event) override;
    void rightMouseUp(QMouseEvent *event) override;
    void otherMouseDown(QMouseEvent *event) override;
    void otherMouseUp(QMouseEvent *event) override;
    void mouseMoved(QMouseEvent *event) override;
    void mouseDragged(QMouseEvent *event) override;
    void rightMouseDragged(QMouseEvent *event) override;
    void otherMouseDragged(QMouseEvent *event) override;
    void scrollWheel(QWheelEvent *event) override;
    void keyDown(QKeyEvent *event) override;
    void keyUp(QKeyEvent *event) override;

    drowsel_function_table m_table{};
    drowsel_function_table *dwft = &m_table;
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
    void exportDomain();
    void resizeSurface();
    void scheduleNextFrame(double now);

    // The built-in switches followed by the hack's, ended by a zero record.
    std::vector<XrmOptionDescRec> m_switches;
    QByteArray m_domain;
    ya_random_stream m_random = ya_random_new_stream();
    // What was in force outside each open callback bracket, innermost last.
    struct Outside {
        const char *progname;
        const char *progclass;
        ya_random_stream *random;
    };
    std::vector<Outside> m_outside;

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
