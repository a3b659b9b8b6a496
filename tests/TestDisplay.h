#pragma once

#include "ombrel/ombrel_private.h"

#include <QImage>

#include <memory>

class GraphicsContext;

// A stand-in for the saver view behind an emulated display: an image surface of the given size, a fixed
// place on screen and pointer, and an optional resource database.
class TestViewHost : public OmbrelViewHost {
public:
    TestViewHost(int width, int height, PrefsReader *reader = nullptr);
    ~TestViewHost() override;

    GraphicsContext *rootContext() override { return m_context.get(); }
    ombrel_Rect viewFrame() override;
    ombrel_Point viewOriginInRoot() override { return origin; }
    ombrel_Point pointerInRoot() override { return pointer; }
    int screenAt(float, float) override { return 0; }
    PrefsReader *prefsReader() override { return reader; }

    QImage surface;
    ombrel_Point origin{0, 0};
    ombrel_Point pointer{0, 0};
    PrefsReader *reader;

private:
    std::unique_ptr<GraphicsContext> m_context;
};

// A display made over a TestViewHost, freed with it.
struct TestDisplay {
    explicit TestDisplay(int width = 100, int height = 100, PrefsReader *reader = nullptr);
    ~TestDisplay();
    TestViewHost host;
    Display *dpy;
    Window window() const { return XRootWindow(dpy, 0); }
};
