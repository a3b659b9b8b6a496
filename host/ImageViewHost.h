#pragma once

#include "host/PrefsReader.h"
#include "ombrel/ombrel_private.h"

#include <QImage>

#include <memory>

// A root window without a widget: the emulated display draws into an image of a fixed size. Used to run
// Xlib drawing off screen (benchmarks, tests) with the same surface a saver view has.
class ImageViewHost : public OmbrelViewHost {
public:
    ImageViewHost(int width, int height, PrefsReader *reader = nullptr);
    ~ImageViewHost() override;

    GraphicsContext *rootContext() override { return m_context.get(); }
    ombrel_Rect viewFrame() override;
    ombrel_Point viewOriginInRoot() override { return origin; }
    ombrel_Point pointerInRoot() override { return pointer; }
    int screenAt(float, float) override { return 0; }
    PrefsReader *prefsReader() override { return reader; }
    bool showsRootSurface() const override { return shown; }

    QImage surface;
    bool shown = true;
    ombrel_Point origin{0, 0};
    ombrel_Point pointer{0, 0};
    PrefsReader *reader;

private:
    std::unique_ptr<GraphicsContext> m_context;
};

// A display over an ImageViewHost, freed with it.
struct ImageDisplay {
    explicit ImageDisplay(int width = 100, int height = 100, PrefsReader *reader = nullptr);
    ~ImageDisplay();
    ImageDisplay(const ImageDisplay &) = delete;
    ImageDisplay &operator=(const ImageDisplay &) = delete;

    ImageViewHost host;
    Display *dpy;
    Window window() const { return XRootWindow(dpy, 0); }
};
