/*
 * Hosts the emulated display on a fixed-size RGB32 image that it owns, with a graphics context
 * drawing into it; ImageDisplay pairs a host with a display over it.
 */
#include "host/ImageViewHost.h"

#include "platform/GraphicsContext.h"

// Declared before m_context, surface exists when the context takes its address.
ImageViewHost::ImageViewHost(int width, int height, PrefsReader *reader)
    : surface(width, height, QImage::Format_RGB32), reader(reader),
      m_context(std::make_unique<GraphicsContext>(&surface))
{
    surface.fill(0xff000000);
}

ImageViewHost::~ImageViewHost() = default;

ombrel_Rect ImageViewHost::viewFrame()
{
    return {{0, 0}, {float(surface.width()), float(surface.height())}};
}

ImageDisplay::ImageDisplay(int width, int height, PrefsReader *reader)
    : host(width, height, reader), dpy(ombrel_make_display(&host))
{
}

ImageDisplay::~ImageDisplay()
{
    ombrel_free_display(dpy);
}
