/*
 * Gives tests a display that draws into an in-memory RGB32 image. The host owns the image and a
 * graphics context over it, and the display is made over the host and freed with it.
 */
#include "tests/TestDisplay.h"

#include "platform/GraphicsContext.h"

TestViewHost::TestViewHost(int width, int height, PrefsReader *reader)
    : surface(width, height, QImage::Format_RGB32), reader(reader),
      m_context(std::make_unique<GraphicsContext>(&surface))
{
    // Opaque black, so every pixel starts from a known colour with full alpha.
    surface.fill(0xff000000);
}

TestViewHost::~TestViewHost() = default;

ombrel_Rect TestViewHost::viewFrame()
{
    return {{0, 0}, {float(surface.width()), float(surface.height())}};
}

TestDisplay::TestDisplay(int width, int height, PrefsReader *reader)
    : host(width, height, reader), dpy(ombrel_make_display(&host))
{
}

TestDisplay::~TestDisplay()
{
    ombrel_free_display(dpy);
}
