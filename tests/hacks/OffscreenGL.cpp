/*
 * Builds a hidden Qt OpenGL 2.1 compatibility-profile context on an offscreen surface and leaves
 * it current with a framebuffer object of the requested size bound. GL drawing then lands in that
 * object. ok() reports whether setup got that far, and the destructor frees the object only if one
 * was made.
 */
#include "tests/hacks/OffscreenGL.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

struct OffscreenGL::Impl {
    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
};

OffscreenGL::OffscreenGL(int width, int height)
    : d(std::make_unique<Impl>())
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    d->surface.setFormat(format);
    d->surface.create();
    d->context.setFormat(format);
    // On failure the constructor returns with fbo still null, which both ok() and the destructor
    // treat as nothing to use or free.
    if (!d->context.create() || !d->context.makeCurrent(&d->surface))
        return;
    d->fbo = std::make_unique<QOpenGLFramebufferObject>(width, height,
                                                        QOpenGLFramebufferObject::CombinedDepthStencil);
    d->fbo->bind();
    d->context.functions()->glViewport(0, 0, width, height);
}

OffscreenGL::~OffscreenGL()
{
    if (d->fbo) {
        // The framebuffer object's GL resources belong to this context, so the context is made
        // current again before they are released.
        d->context.makeCurrent(&d->surface);
        d->fbo.reset();
        d->context.doneCurrent();
    }
}

bool OffscreenGL::ok() const
{
    return d->fbo && d->fbo->isValid();
}
