// The Xlib drawing workloads of the reference X server measurements, on the emulation.
#include "ombrel/ombrel_private.h"
#include "host/ImageViewHost.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// The reference workloads' generator, reset at the start of each workload.
struct Lcg {
    uint32_t s = 12345;
    uint32_t next() { return (s = s * 1664525u + 1013904223u) >> 8; }
    uint32_t rnd(uint32_t n) { return next() % n; }
};

struct Scene {
    Scene() : t(1024, 768)
    {
        pix = XCreatePixmap(t.dpy, t.window(), 1024, 768, 32);
        XGCValues v{};
        v.function = GXcopy;
        v.foreground = 0xffffffff;
        v.background = 0xff000000;
        v.line_width = 1;
        v.cap_style = CapButt;
        v.join_style = JoinMiter;
        gc = XCreateGC(t.dpy, pix, GCFunction | GCForeground | GCBackground | GCLineWidth | GCCapStyle | GCJoinStyle,
                       &v);
        XSetForeground(t.dpy, gc, 0xff000000);
        XFillRectangle(t.dpy, pix, gc, 0, 0, 1024, 768);
        XClearWindow(t.dpy, t.window());
    }
    ~Scene()
    {
        XFreeGC(t.dpy, gc);
        XFreePixmap(t.dpy, pix);
    }
    ImageDisplay t;
    Pixmap pix;
    GC gc;
};

Scene &scene()
{
    static Scene *s = new Scene;
    XSetFunction(s->t.dpy, s->gc, GXcopy);
    return *s;
}

void BM_Points(benchmark::State &state)
{
    Scene &s = scene();
    Lcg r;
    int i = 0;
    for (auto _ : state) {
        if (i++ % 1000 == 0)
            XSetForeground(s.t.dpy, s.gc, 0xff000000 | (r.next() & 0xffffff));
        int x = int(r.rnd(1024)), y = int(r.rnd(768));
        XDrawPoint(s.t.dpy, s.pix, s.gc, x, y);
    }
}
BENCHMARK(BM_Points);

void BM_Lines(benchmark::State &state)
{
    Scene &s = scene();
    XSetForeground(s.t.dpy, s.gc, 0xff00ff00);
    Lcg r;
    for (auto _ : state) {
        int x1 = int(r.rnd(1024)), y1 = int(r.rnd(768)), x2 = int(r.rnd(1024)), y2 = int(r.rnd(768));
        XDrawLine(s.t.dpy, s.pix, s.gc, x1, y1, x2, y2);
    }
}
BENCHMARK(BM_Lines);

void BM_FillRect(benchmark::State &state)
{
    Scene &s = scene();
    XSetForeground(s.t.dpy, s.gc, 0xff0000ff);
    Lcg r;
    for (auto _ : state) {
        int x = int(r.rnd(1024)), y = int(r.rnd(768));
        unsigned w = 1 + r.rnd(64), h = 1 + r.rnd(64);
        XFillRectangle(s.t.dpy, s.pix, s.gc, x, y, w, h);
    }
}
BENCHMARK(BM_FillRect);

void BM_Xor(benchmark::State &state)
{
    Scene &s = scene();
    XSetForeground(s.t.dpy, s.gc, 0xffffffff);
    XSetFunction(s.t.dpy, s.gc, GXxor);
    Lcg r;
    for (auto _ : state) {
        int x = int(r.rnd(896)), y = int(r.rnd(640));
        XFillRectangle(s.t.dpy, s.pix, s.gc, x, y, 128, 128);
    }
    XSetFunction(s.t.dpy, s.gc, GXcopy);
}
BENCHMARK(BM_Xor);

void BM_Arcs(benchmark::State &state)
{
    Scene &s = scene();
    XSetForeground(s.t.dpy, s.gc, 0xffff0000);
    Lcg r;
    for (auto _ : state) {
        int x = int(r.rnd(1024)), y = int(r.rnd(768));
        unsigned d = 1 + r.rnd(64);
        XFillArc(s.t.dpy, s.pix, s.gc, x, y, d, d, 0, 360 * 64);
    }
}
BENCHMARK(BM_Arcs);

void BM_CopyArea(benchmark::State &state)
{
    Scene &s = scene();
    Lcg r;
    for (auto _ : state) {
        int sx = int(r.rnd(768)), sy = int(r.rnd(512)), dx = int(r.rnd(768)), dy = int(r.rnd(512));
        XCopyArea(s.t.dpy, s.pix, s.t.window(), s.gc, sx, sy, 256, 256, dx, dy);
    }
}
BENCHMARK(BM_CopyArea);

void BM_PutImage(benchmark::State &state)
{
    Scene &s = scene();
    Lcg r;
    auto *data = static_cast<uint32_t *>(malloc(512 * 512 * 4));
    for (int i = 0; i < 512 * 512; i++)
        data[i] = r.next() & 0xffffff;
    XImage *image = XCreateImage(s.t.dpy, nullptr, 24, ZPixmap, 0, reinterpret_cast<char *>(data), 512, 512, 32, 0);
    for (auto _ : state) {
        int x = int(r.rnd(512)), y = int(r.rnd(256));
        XPutImage(s.t.dpy, s.pix, s.gc, image, 0, 0, x, y, 512, 512);
    }
    XDestroyImage(image);
}
BENCHMARK(BM_PutImage);

void BM_GetImage(benchmark::State &state)
{
    Scene &s = scene();
    Lcg r;
    for (auto _ : state) {
        int x = int(r.rnd(768)), y = int(r.rnd(512));
        XDestroyImage(XGetImage(s.t.dpy, s.pix, x, y, 256, 256, AllPlanes, ZPixmap));
    }
}
BENCHMARK(BM_GetImage);

} // namespace

BENCHMARK_MAIN();
