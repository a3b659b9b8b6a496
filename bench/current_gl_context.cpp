// A GL context made current on an off-screen surface, for benchmarks of GL drawing. Kept apart from the
// emulated Xlib's headers, which clash with Qt's GUI ones.
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <memory>

namespace {
std::unique_ptr<QOffscreenSurface> surface;
std::unique_ptr<QOpenGLContext> context;
} // namespace

bool makeCurrentGLContext()
{
    QSurfaceFormat format;
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(format);
    surface->create();
    context = std::make_unique<QOpenGLContext>();
    context->setFormat(format);
    return context->create() && context->makeCurrent(surface.get());
}

// Before the application goes.
void releaseGLContext()
{
    if (context)
        context->doneCurrent();
    context.reset();
    surface.reset();
}
