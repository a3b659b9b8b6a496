// Fonts and text through the emulation: loading, measuring and drawing strings into a 1024 × 768 pixmap.
#include "host/ImageViewHost.h"

#include <benchmark/benchmark.h>

#include <cstdint>

// Fonts need Qt's GUI side; made in a file of its own, since Qt's GUI headers and the emulated Xlib both
// name a Display.
void startGuiApplication(int &argc, char **argv);

namespace {

constexpr const char *kText = "The quick brown fox 0123456789";
constexpr int kTextLength = 30;

struct Canvas {
    ImageDisplay display{1024, 768};
    Display *dpy = display.dpy;
    Pixmap pix = XCreatePixmap(dpy, display.window(), 1024, 768, 24);
    GC gc = XCreateGC(dpy, pix, 0, nullptr);
    uint32_t seed = 12345;

    explicit Canvas(const char *font)
    {
        Font f = XLoadFont(dpy, font);
        XSetFont(dpy, gc, f);
        XUnloadFont(dpy, f);
        XSetForeground(dpy, gc, 0xff000000);
        XFillRectangle(dpy, pix, gc, 0, 0, 1024, 768);
        XSetForeground(dpy, gc, 0xffffff00);
    }
    ~Canvas()
    {
        XFreeGC(dpy, gc);
        XFreePixmap(dpy, pix);
    }
    uint32_t next(uint32_t n)
    {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    }
};

// The reference workload: GXcopy, no clip, at random places, often running off the right edge.
void BM_DrawStringFixed(benchmark::State &state)
{
    Canvas c("fixed");
    for (auto _ : state)
        XDrawString(c.dpy, c.pix, c.gc, int(c.next(1024)), int(c.next(768)), kText, kTextLength);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawStringFixed);

// The same with every pixel already in the cache: what the arithmetic costs.
void BM_DrawStringInPlace(benchmark::State &state)
{
    Canvas c("fixed");
    for (auto _ : state)
        XDrawString(c.dpy, c.pix, c.gc, 100, 100, kText, kTextLength);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawStringInPlace);

void BM_DrawStringLarge(benchmark::State &state)
{
    Canvas c("-*-times-bold-r-*-*-240-*");
    for (auto _ : state)
        XDrawString(c.dpy, c.pix, c.gc, int(c.next(1024)), int(c.next(768)), kText, kTextLength);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawStringLarge);

// The same workload through the general path: a clip mask that passes everything.
void BM_DrawStringClipped(benchmark::State &state)
{
    Canvas c("fixed");
    Pixmap mask = XCreatePixmap(c.dpy, c.pix, 1024, 768, 1);
    GC maskGc = XCreateGC(c.dpy, mask, 0, nullptr);
    XSetForeground(c.dpy, maskGc, 1);
    XFillRectangle(c.dpy, mask, maskGc, 0, 0, 1024, 768);
    XFreeGC(c.dpy, maskGc);
    XSetClipMask(c.dpy, c.gc, mask);
    XFreePixmap(c.dpy, mask);
    for (auto _ : state)
        XDrawString(c.dpy, c.pix, c.gc, int(c.next(1024)), int(c.next(768)), kText, kTextLength);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawStringClipped);

void BM_DrawStringXor(benchmark::State &state)
{
    Canvas c("fixed");
    XSetFunction(c.dpy, c.gc, GXxor);
    for (auto _ : state)
        XDrawString(c.dpy, c.pix, c.gc, int(c.next(1024)), int(c.next(768)), kText, kTextLength);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawStringXor);

void BM_DrawImageString(benchmark::State &state)
{
    Canvas c("fixed");
    for (auto _ : state)
        XDrawImageString(c.dpy, c.pix, c.gc, int(c.next(1024)), int(c.next(768)), kText, kTextLength);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawImageString);

void BM_TextWidth(benchmark::State &state)
{
    Canvas c("fixed");
    XFontStruct *fs = XLoadQueryFont(c.dpy, "fixed");
    for (auto _ : state)
        benchmark::DoNotOptimize(XTextWidth(fs, kText, kTextLength));
    XFreeFont(c.dpy, fs);
}
BENCHMARK(BM_TextWidth);

// Loading measures all 224 characters; glyph masks are made on first drawing, so the second benchmark
// adds drawing each character once.
void BM_LoadFont(benchmark::State &state)
{
    Canvas c("fixed");
    for (auto _ : state) {
        Font f = XLoadFont(c.dpy, "-*-courier-bold-r-*-*-180-*");
        XUnloadFont(c.dpy, f);
    }
}
BENCHMARK(BM_LoadFont)->Unit(benchmark::kMillisecond);

void BM_LoadFontAndDrawEveryCharacter(benchmark::State &state)
{
    Canvas c("fixed");
    char all[224];
    for (int i = 0; i < 224; ++i)
        all[i] = char(32 + i);
    for (auto _ : state) {
        Font f = XLoadFont(c.dpy, "-*-courier-bold-r-*-*-180-*");
        XSetFont(c.dpy, c.gc, f);
        XUnloadFont(c.dpy, f);
        XDrawString(c.dpy, c.pix, c.gc, 0, 100, all, 224);
    }
}
BENCHMARK(BM_LoadFontAndDrawEveryCharacter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    startGuiApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
