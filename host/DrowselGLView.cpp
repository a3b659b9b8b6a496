/*
 * Hosts an OpenGL hack in a view by building the context's pixel-format request, creating the
 * context on the first init_GL and retrying once without multisampling, then making it current and
 * clearing it. glXSwapBuffers and init_GL reach the view through the hack's window. Stopping ends
 * the run's record and deletes the meter's glyph lists while the context is current. While a
 * context exists, painting, presenting and frame grabs go to it unless a failure is being shown.
 */
#include "host/DrowselGLView.h"

#include <drowsel/fps.h>
#include <drowsel/vespren.h>
#include "platform/GLContext.h"
#include "platform/PlatformLog.h"

DrowselGLView::DrowselGLView(const QRect &frame, bool isPreview, QWidget *parent)
    : DrowselView(frame, isPreview, parent)
{
}

DrowselGLView::~DrowselGLView() = default;

// Both flags on give ColorSize 24, AlphaSize 8, DepthSize 16, DoubleBuffer, SampleBuffers 1,
// Samples 6, then 0.
std::vector<int> DrowselGLView::pixelFormatAttributes(bool doubleBuffer, bool multiSample)
{
    std::vector<int> a = {GLPixelFormat::ColorSize, 24, GLPixelFormat::AlphaSize, 8, GLPixelFormat::DepthSize, 16};
    if (doubleBuffer)
        a.push_back(GLPixelFormat::DoubleBuffer);
    if (multiSample)
        a.insert(a.end(), {GLPixelFormat::SampleBuffers, 1, GLPixelFormat::Samples, 6});
    a.push_back(0);
    return a;
}

// Copies entries up to the SampleBuffers pair and ends there, so the list above becomes ColorSize
// 24, AlphaSize 8, DepthSize 16, DoubleBuffer, SampleBuffers 1, 0; a list without SampleBuffers is
// copied whole up to its 0.
std::vector<int> DrowselGLView::withoutSamples(const std::vector<int> &attributes)
{
    std::vector<int> a;
    for (size_t i = 0; i < attributes.size() && attributes[i] != 0; ++i) {
        a.push_back(attributes[i]);
        if (attributes[i] == GLPixelFormat::SampleBuffers) {
            if (i + 1 < attributes.size())
                a.push_back(attributes[i + 1]);
            break;
        }
    }
    a.push_back(0);
    return a;
}

DrowselGLView *DrowselGLView::forWindow(Window window)
{
    // A null handle or one that is not a window gives null, as does a window whose view is not an
    // OpenGL view.
    if (!window || window->type != WINDOW)
        return nullptr;
    return dynamic_cast<DrowselGLView *>(ombrel_window_view(window));
}

void DrowselGLView::setOglContext(std::unique_ptr<GLContext> context)
{
    // Taking a new context destroys the one held before.
    ogl_ctx = std::move(context);
    resizeContext();
}

GLXContext *DrowselGLView::initGL()
{
    // Only the first call creates a context; later calls reuse it and repeat the steps below.
    if (!ogl_ctx) {
        // The pixel format is chosen once per view; later changes of the two resources apply to new views.
        std::vector<int> attributes = pixelFormatAttributes(get_boolean_resource(xdpy, "doubleBuffer", "DoubleBuffer"),
                                                            get_boolean_resource(xdpy, "multiSample", "MultiSample"));
        bool offScreen = GLContext::wantsOffScreen(this);
        auto context = GLContext::create(this, GLPixelFormat::fromAttributes(attributes), offScreen);
        // The retry happens only when the first attempt failed and the request had sample buffers.
        if (!context && GLPixelFormat::fromAttributes(attributes).sampleBuffers > 0)
            context = GLContext::create(this, GLPixelFormat::fromAttributes(withoutSamples(attributes)), offScreen);
        if (!context)
            drowsel_fatal("unable to create NSOpenGLPixelFormat");
        ogl_ctx = std::move(context);
    }
    ogl_ctx->setSwapInterval(1);
    ogl_ctx->makeCurrent();
    ogl_ctx->setShown(true);
    check_gl_error("makeCurrentContext");
    // Begun with the context current; stopAnimation ends it and records how many objects the run
    // left.
    m_run.begin();
    resizeContext();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    check_gl_error("init_GL");
    // The same handle address on every call for this view.
    return &m_contextHandle;
}

void DrowselGLView::prepareContext()
{
    // The base class prepares first, then this context is made current and updated.
    DrowselView::prepareContext();
    if (ogl_ctx) {
        ogl_ctx->makeCurrent();
        ogl_ctx->update();
    }
}

void DrowselGLView::resizeContext()
{
    if (ogl_ctx)
        ogl_ctx->update();
}

void DrowselGLView::frameSizeChanged()
{
    DrowselView::frameSizeChanged();
    // The on-screen context's widget covers the view at once; the hack reshapes on its next frame.
    if (ogl_ctx && !ogl_ctx->isOffScreen())
        ogl_ctx->update();
}

// The hack's swap showed the frame; nothing is repainted after it.
void DrowselGLView::presentFrame()
{
    if (!ogl_ctx)
        DrowselView::presentFrame();
}

void DrowselGLView::paintEvent(QPaintEvent *event)
{
    // The base paints only when there is no context, or when a failure message must show.
    if (!ogl_ctx || !failure().isEmpty())
        DrowselView::paintEvent(event);
}

void DrowselGLView::stopAnimation()
{
    DrowselView::stopAnimation();
    if (!ogl_ctx)
        return;
    // Only a run that began is ended, with the context made current first so the deletions reach
    // it.
    if (m_run.isActive()) {
        ogl_ctx->makeCurrent();
        freeMeterLists();
        m_counters.glObjectsLeftByRun = m_run.end();
        m_counters.liveGLObjects = m_run.liveObjects();
    }
    // After a failure the context is hidden, so the base painting of the message can be seen.
    if (!failure().isEmpty())
        ogl_ctx->setShown(false);
    ogl_ctx->doneCurrent();
}

void DrowselGLView::freeMeterLists()
{
    if (fpst && fpst->font_dlist && fpst->font) {
        // One list per character code from 0 to max_char_or_byte2, so 255 means 256 lists; zeroing
        // the handle keeps a second stop from deleting them again.
        glDeleteLists(GLuint(fpst->font_dlist), GLsizei(fpst->font->max_char_or_byte2 + 1));
        fpst->font_dlist = 0;
    }
}

QImage DrowselGLView::renderedFrame()
{
    // Frames come from the context unless there is none or a failure is shown.
    return ogl_ctx && failure().isEmpty() ? ogl_ctx->grabFrame() : DrowselView::renderedFrame();
}

GLXContext *drowsel_init_GL(Display *dpy, Window window)
{
    DrowselGLView *view = DrowselGLView::forWindow(window);
    if (!view)
        drowsel_fatal("init_GL: the window belongs to no OpenGL view");
    return view->initGL();
}

// Does nothing; the view makes its context current before each callback that may draw.
void glXMakeCurrent(Display *, Window, GLXContext) {}

void glXSwapBuffers(Display *, Window window)
{
    // A window without a GL view or context is swapped with no effect.
    if (DrowselGLView *view = DrowselGLView::forWindow(window))
        if (GLContext *context = view->oglContext())
            context->flushBuffer();
}

GLXContext *init_GL(ModeInfo *mi)
{
    return drowsel_init_GL(mi->dpy, mi->window);
}

// The principal class of an OpenGL saver that brings none of its own (see DrowselView_create).
extern "C" __attribute__((visibility("default"))) ScreenSaverView *DrowselGLView_create(const QRect &frame,
                                                                                        bool isPreview)
{
    return new DrowselGLView(frame, isPreview);
}
