#pragma once

#include "host/DrowselView.h"
#include "host/GLRunState.h"
#include <drowsel/screenhack_gl.h>

#include <memory>
#include <vector>

class GLContext;

// The host of an OpenGL hack: owns the view's OpenGL context, made by the hack's first init_GL and kept across
// stop and start, and makes it current before every callback that may draw. Each run starts from the state of
// a fresh context; what it made goes with its stop.
class DrowselGLView : public DrowselView {
public:
    DrowselGLView(const QRect &frame, bool isPreview, QWidget *parent = nullptr);
    ~DrowselGLView() override;

    void stopAnimation() override;
    QImage renderedFrame() override;

    GLContext *oglContext() const { return ogl_ctx.get(); }
    void setOglContext(std::unique_ptr<GLContext> context);

    // init_GL for the hack of this view: the context with the pixel format the "doubleBuffer" and
    // "multiSample" resources ask for (once per view), made current and cleared to black.
    GLXContext *initGL();

    // The pixel-format attribute list init_GL asks for, ended by 0.
    static std::vector<int> pixelFormatAttributes(bool doubleBuffer, bool multiSample);
    // The list of the one retry: ended right after the sample-buffers pair.
    static std::vector<int> withoutSamples(const std::vector<int> &attributes);
    // The GL view behind an emulated window, or null.
    static DrowselGLView *forWindow(Window window);

protected:
    void prepareContext() override;
    void resizeContext() override;
    void frameSizeChanged() override;
    void paintEvent(QPaintEvent *event) override;
    void presentFrame() override;
    bool showsRootSurface() const override { return false; }

private:
    // Deletes the frame-rate meter's glyph lists, which the host made in the hack's context.
    void freeMeterLists();

    std::unique_ptr<GLContext> ogl_ctx;
    GLRunState m_run;
    // What init_GL hands this view's hack: one handle per view.
    GLXContext m_contextHandle = nullptr;
};

// The view half of init_GL, for a hack's display and window.
GLXContext *drowsel_init_GL(Display *dpy, Window window);
