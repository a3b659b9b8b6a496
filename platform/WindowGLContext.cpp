#include "platform/WindowGLContext.h"

#include "platform/OffscreenGLContext.h"

#include <QCoreApplication>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWidget>
#include <QWindow>

#include <GL/gl.h>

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

} // namespace

// The native window a view's frames are drawn into. Pointer and key input arrive here, not at the view;
// they are handed to the view, whose handlers turn them into X events. The window covers the view, so
// positions are the same in both.
class GLSurfaceWindow final : public QWindow {
public:
    explicit GLSurfaceWindow(QWidget *view) : m_view(view)
    {
        setSurfaceType(QSurface::OpenGLSurface);
        // Keyboard focus stays with the view's own window, where shortcuts and focus chains work.
        setFlag(Qt::WindowDoesNotAcceptFocus);
        // The pointer over the window looks as the view asks (hidden while a saver runs full screen).
        m_view->installEventFilter(this);
        followCursor();
    }
    void setContext(WindowGLContext *context) { m_context = context; }

protected:
    bool event(QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
            // Without tracking, the view hears of the pointer only while a button is down.
            if (!m_view->hasMouseTracking() && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
                return true;
            return forward(event);
        case QEvent::MouseButtonPress:
            // A click focuses a view that takes focus by clicks, as it would had the click landed on it.
            if (m_view->focusPolicy() & Qt::ClickFocus)
                m_view->setFocus(Qt::MouseFocusReason);
            return forward(event);
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return forward(event);
        case QEvent::Enter:
            // Where the pointer comes in is, on Wayland, the first the view learns of it.
            forward(event);
            return QWindow::event(event);
        default:
            return QWindow::event(event);
        }
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view && event->type() == QEvent::CursorChange)
            followCursor();
        return false;
    }
    void exposeEvent(QExposeEvent *) override
    {
        if (m_context && isExposed())
            m_context->windowExposed();
    }

private:
    void followCursor()
    {
        if (m_view->testAttribute(Qt::WA_SetCursor))
            setCursor(m_view->cursor());
        else
            unsetCursor();
    }
    bool forward(QEvent *event)
    {
        std::unique_ptr<QEvent> copy(event->clone());
        copy->setAccepted(false);
        QCoreApplication::sendEvent(m_view, copy.get());
        event->setAccepted(copy->isAccepted());
        return true;
    }

    QWidget *m_view;
    WindowGLContext *m_context = nullptr;
};

WindowGLContext::WindowGLContext(QWidget *view, GLSurfaceWindow *window, QWidget *container,
                                 std::unique_ptr<QOpenGLContext> gl)
    : m_view(view), m_window(window), m_container(container), m_gl(std::move(gl)),
      m_doubleBuffer(m_gl->format().swapBehavior() != QSurfaceFormat::SingleBuffer),
      m_alphaShows(m_gl->format().alphaBufferSize() > 0 && QGuiApplication::platformName().startsWith("wayland"))
{
    m_window->setContext(this);
}

WindowGLContext::~WindowGLContext()
{
    if (m_container)
        m_window->setContext(nullptr);
    if (QOpenGLContext::currentContext() == m_gl.get())
        m_gl->doneCurrent();
    m_gl.reset();
    delete m_container.data();
}

std::unique_ptr<GLContext> WindowGLContext::create(QWidget *view, const GLPixelFormat &format)
{
    auto *window = new GLSurfaceWindow(view);
    window->setFormat(surfaceFormat(format));
    QWidget *container = QWidget::createWindowContainer(window, view);
    container->setFocusPolicy(Qt::NoFocus);
    container->setGeometry(view->rect());
    container->show();
    // The window exists once its container is shown in a window that exists; a view not yet shown gets
    // its window now, so that the context has a drawable from the start.
    if (!window->handle())
        view->window()->winId();
    if (!window->handle())
        window->create();
    auto gl = std::make_unique<QOpenGLContext>();
    gl->setFormat(window->requestedFormat());
    OffscreenGLContext::releaseCurrent();
    if (!gl->create() || !gl->makeCurrent(window)) {
        delete container;
        return nullptr;
    }
    return std::unique_ptr<GLContext>(new WindowGLContext(view, window, container, std::move(gl)));
}

void WindowGLContext::makeCurrent()
{
    OffscreenGLContext::releaseCurrent();
    m_gl->makeCurrent(m_window);
}

void WindowGLContext::doneCurrent()
{
    if (QOpenGLContext::currentContext() == m_gl.get())
        m_gl->doneCurrent();
}

void WindowGLContext::update()
{
    if (m_container && m_container->geometry() != m_view->rect())
        m_container->setGeometry(m_view->rect());
}

void WindowGLContext::makeOpaque()
{
    // The hack keeps its alpha channel to blend with while it draws; only what is shown changes.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();
}

void WindowGLContext::flushBuffer()
{
    if (m_alphaShows)
        makeOpaque();
    if (!m_doubleBuffer) {
        glFlush();
        m_swapped = false;
        return;
    }
    if (m_keepsFrames)
        m_kept = readBuffer(GL_BACK);
    // Until the window has been shown once, the frame waits in the back buffer for its exposure.
    m_pending = !m_window->isExposed();
    if (m_pending) {
        glFlush();
        m_swapped = false;
        return;
    }
    m_gl->swapBuffers(m_window);
    m_swapped = true;
}

void WindowGLContext::windowExposed()
{
    if (!m_pending)
        return;
    QOpenGLContext *was = QOpenGLContext::currentContext();
    QSurface *wasSurface = was ? was->surface() : nullptr;
    m_gl->makeCurrent(m_window);
    m_gl->swapBuffers(m_window);
    m_pending = false;
    m_swapped = true;
    if (was && was != m_gl.get())
        was->makeCurrent(wasSurface);
}

QImage WindowGLContext::grabFrame()
{
    makeCurrent();
    if (!m_swapped)
        return readBuffer(m_doubleBuffer ? GL_BACK : GL_FRONT);
    if (!m_kept.isNull())
        return m_kept;
    // The first frame asked for after its swap: a copying swap (Mesa's software one) leaves it in the back
    // buffer. From now on each frame is copied before its swap.
    m_keepsFrames = true;
    return readBuffer(GL_BACK);
}

QImage WindowGLContext::readBuffer(unsigned buffer)
{
    qreal ratio = m_window->devicePixelRatio();
    int width = qMax(1, qRound(m_window->width() * ratio));
    int height = qMax(1, qRound(m_window->height() * ratio));
    QImage image(width, height, QImage::Format_RGBA8888);
    GLint readBuffer = GL_BACK, alignment = 4;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glReadBuffer(GLenum(buffer));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glReadBuffer(GLenum(readBuffer));
    // GL rows run bottom to top. The window shows the colour channels as drawn, whatever alpha the blending
    // left: read them so, rather than un-premultiplying them by that alpha.
    image = image.mirrored();
    image.reinterpretAsFormat(QImage::Format_RGBX8888);
    return image.convertToFormat(QImage::Format_RGB32);
}

void WindowGLContext::setShown(bool shown)
{
    if (m_container)
        m_container->setVisible(shown);
}
