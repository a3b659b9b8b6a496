// The on-screen context: a QOpenGLWidget child covering the view. Frames are drawn from the view's tick into
// the widget's framebuffer, which is kept between frames; a flush schedules the widget's composition.
#include "platform/GLContext.h"

#include "platform/OffscreenGLContext.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPointer>
#include <QSurfaceFormat>

GLPixelFormat GLPixelFormat::fromAttributes(const std::vector<int> &list)
{
    GLPixelFormat f;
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
    return samples > 0 ? samples : 4;
}

GLContext::~GLContext() = default;

namespace {

QSurfaceFormat surfaceFormat(const GLPixelFormat &pf)
{
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    int channel = pf.colorSize > 0 ? pf.colorSize / 3 : 8;
    f.setRedBufferSize(channel);
    f.setGreenBufferSize(channel);
    f.setBlueBufferSize(channel);
    f.setAlphaBufferSize(pf.alphaSize);
    f.setDepthBufferSize(pf.depthSize);
    f.setSamples(pf.effectiveSamples() > 0 ? pf.effectiveSamples() : -1);
    f.setSwapBehavior(pf.doubleBuffer ? QSurfaceFormat::DoubleBuffer : QSurfaceFormat::SingleBuffer);
    f.setSwapInterval(1);
    return f;
}

class WidgetGLContext final : public GLContext {
public:
    WidgetGLContext(QWidget *view, QOpenGLWidget *widget) : m_view(view), m_widget(widget) {}
    ~WidgetGLContext() override { delete m_widget.data(); }

    void makeCurrent() override
    {
        OffscreenGLContext::releaseCurrent();
        if (m_widget)
            m_widget->makeCurrent();
    }
    void doneCurrent() override
    {
        if (m_widget)
            m_widget->doneCurrent();
    }
    void update() override
    {
        if (m_widget && m_widget->geometry() != m_view->rect())
            m_widget->setGeometry(m_view->rect());
    }
    void flushBuffer() override
    {
        if (m_widget)
            m_widget->update();
    }
    // The widget's format is fixed when it is made; the interval asked for then stays.
    void setSwapInterval(int) override {}
    QImage grabFrame() override
    {
        if (!m_widget)
            return QImage();
        QImage frame = m_widget->grabFramebuffer();
        makeCurrent();
        // The window shows the colour channels as drawn, whatever alpha the blending left: read them so,
        // rather than un-premultiplying them by that alpha.
        if (frame.format() == QImage::Format_RGBA8888 || frame.format() == QImage::Format_RGBA8888_Premultiplied)
            frame.reinterpretAsFormat(QImage::Format_RGBX8888);
        else if (frame.format() == QImage::Format_ARGB32 || frame.format() == QImage::Format_ARGB32_Premultiplied)
            frame.reinterpretAsFormat(QImage::Format_RGB32);
        return frame.convertToFormat(QImage::Format_RGB32);
    }
    bool isOffScreen() const override { return false; }
    void setShown(bool shown) override
    {
        if (m_widget)
            m_widget->setVisible(shown);
    }

private:
    QWidget *m_view;
    QPointer<QOpenGLWidget> m_widget;
};

} // namespace

bool GLContext::wantsOffScreen(const QWidget *view)
{
    QString platform = QGuiApplication::platformName();
    return view->testAttribute(Qt::WA_DontShowOnScreen) || platform == "offscreen" || platform == "minimal";
}

namespace {

// The name of the widget made ready for a view's on-screen context before its window is first shown.
const char kPreparedWidgetName[] = "drowsel-gl-widget";

QOpenGLWidget *preparedWidget(QWidget *view)
{
    return view->findChild<QOpenGLWidget *>(QLatin1String(kPreparedWidgetName), Qt::FindDirectChildrenOnly);
}

} // namespace

void GLContext::prepareOnScreen(QWidget *view)
{
    if (wantsOffScreen(view) || preparedWidget(view))
        return;
    // Made now, the widget marks the view's window for OpenGL composition before the window exists; made only
    // when the hack asks for its context, it would have the window on screen made again.
    auto *widget = new QOpenGLWidget(view);
    widget->setObjectName(QLatin1String(kPreparedWidgetName));
    widget->hide();
}

std::unique_ptr<GLContext> GLContext::create(QWidget *view, const GLPixelFormat &format, bool offScreen)
{
    QOpenGLWidget *widget = preparedWidget(view);
    if (offScreen) {
        delete widget;
        return OffscreenGLContext::create(view, format);
    }
    // The prepared widget has made no context yet: it takes this format as well as a new one would.
    if (!widget || widget->isValid())
        widget = new QOpenGLWidget(view);
    widget->setObjectName(QString());
    widget->setFormat(surfaceFormat(format));
    widget->setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    // Input goes to the view, which hands it to the hack.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setFocusPolicy(Qt::NoFocus);
    widget->setGeometry(view->rect());
    OffscreenGLContext::releaseCurrent();
    widget->show();
    // A widget shown inside a window that is not yet exposed makes its context on first use.
    if (!widget->isValid())
        widget->grabFramebuffer();
    if (!widget->isValid()) {
        delete widget;
        return nullptr;
    }
    auto context = std::make_unique<WidgetGLContext>(view, widget);
    context->makeCurrent();
    return context;
}
