// The reference Xlib workloads (same counts, sizes, seeds and order as the ones timed against a real X
// server), run through the emulation. Prints one line per workload: name ops total_ms ns_per_op.
#include "host/ImageViewHost.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

// Fonts need Qt's GUI side; made in a file of its own, since Qt's GUI headers and the emulated Xlib both
// name a Display.
void startGuiApplication(int &argc, char **argv);

namespace {

uint32_t s;
uint32_t next()
{
    s = s * 1664525u + 1013904223u;
    return s >> 8;
}
uint32_t rnd(uint32_t n)
{
    return next() % n;
}

constexpr unsigned long kOpaque = 0xff000000;

struct Bench {
    ImageDisplay display{1024, 768};
    Display *dpy = display.dpy;
    Window win = display.window();
    Pixmap pix = nullptr;
    GC gc = nullptr;

    Bench()
    {
        pix = XCreatePixmap(dpy, win, 1024, 768, 24);
        XGCValues v;
        v.function = GXcopy;
        v.foreground = kOpaque | 0xFFFFFF;
        v.background = kOpaque;
        v.line_width = 1;
        v.cap_style = CapButt;
        v.join_style = JoinMiter;
        gc = XCreateGC(dpy, pix, GCFunction | GCForeground | GCBackground | GCLineWidth | GCCapStyle | GCJoinStyle, &v);
        XSetGraphicsExposures(dpy, gc, False);
        XFontStruct *font = XLoadQueryFont(dpy, "fixed");
        if (!font) {
            fprintf(stderr, "xlib_workloads: no font \"fixed\"\n");
            exit(1);
        }
        XSetFont(dpy, gc, font->fid);
        XFreeFont(dpy, font);
        XSetForeground(dpy, gc, kOpaque);
        XFillRectangle(dpy, pix, gc, 0, 0, 1024, 768);
        XFillRectangle(dpy, win, gc, 0, 0, 1024, 768);
        XSync(dpy, False);
    }
    ~Bench()
    {
        XFreeGC(dpy, gc);
        XFreePixmap(dpy, pix);
    }

    void run(const char *name, long ops, const std::function<void()> &before, const std::function<void(long)> &op)
    {
        s = 12345;
        before();
        XSync(dpy, False);
        auto t0 = std::chrono::steady_clock::now();
        for (long i = 0; i < ops; ++i)
            op(i);
        XSync(dpy, False);
        auto t1 = std::chrono::steady_clock::now();
        double ns = std::chrono::duration<double, std::nano>(t1 - t0).count();
        printf("%s %ld %.3f %.1f\n", name, ops, ns / 1e6, ns / double(ops));
        fflush(stdout);
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (!getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    startGuiApplication(argc, argv);
    Bench b;
    Display *dpy = b.dpy;
    GC gc = b.gc;
    auto fg = [&](unsigned long rgb) { return [&, rgb] { XSetForeground(dpy, gc, kOpaque | rgb); }; };

    b.run("points", 200000, [] {}, [&](long i) {
        if (i % 1000 == 0)
            XSetForeground(dpy, gc, kOpaque | (next() & 0xFFFFFF));
        int x = int(rnd(1024)), y = int(rnd(768));
        XDrawPoint(dpy, b.pix, gc, x, y);
    });
    b.run("lines", 50000, fg(0x00FF00), [&](long) {
        int x1 = int(rnd(1024)), y1 = int(rnd(768)), x2 = int(rnd(1024)), y2 = int(rnd(768));
        XDrawLine(dpy, b.pix, gc, x1, y1, x2, y2);
    });
    b.run("fillrect", 50000, fg(0x0000FF), [&](long) {
        int x = int(rnd(1024)), y = int(rnd(768));
        unsigned w = 1 + rnd(64), h = 1 + rnd(64);
        XFillRectangle(dpy, b.pix, gc, x, y, w, h);
    });
    b.run("xor", 20000, [&] { XSetForeground(dpy, gc, kOpaque | 0xFFFFFF); XSetFunction(dpy, gc, GXxor); },
          [&](long) {
              int x = int(rnd(896)), y = int(rnd(640));
              XFillRectangle(dpy, b.pix, gc, x, y, 128, 128);
          });
    XSetFunction(dpy, gc, GXcopy);
    b.run("arcs", 10000, fg(0xFF0000), [&](long) {
        int x = int(rnd(1024)), y = int(rnd(768));
        unsigned d = 1 + rnd(64);
        XFillArc(dpy, b.pix, gc, x, y, d, d, 0, 360 * 64);
    });
    b.run("copyarea", 2000, [] {}, [&](long) {
        int sx = int(rnd(768)), sy = int(rnd(512)), dx = int(rnd(768)), dy = int(rnd(512));
        XCopyArea(dpy, b.pix, b.win, gc, sx, sy, 256, 256, dx, dy);
    });
    XImage *img = nullptr;
    b.run("putimage", 200,
          [&] {
              auto *data = static_cast<uint32_t *>(malloc(512 * 512 * 4));
              for (int k = 0; k < 512 * 512; ++k)
                  data[k] = next() & 0xFFFFFF;
              img = XCreateImage(dpy, XDefaultVisualOfScreen(XDefaultScreenOfDisplay(dpy)), 24, ZPixmap, 0,
                                 reinterpret_cast<char *>(data), 512, 512, 32, 0);
          },
          [&](long) {
              int x = int(rnd(512)), y = int(rnd(256));
              XPutImage(dpy, b.pix, gc, img, 0, 0, x, y, 512, 512);
          });
    XDestroyImage(img);
    b.run("getimage", 200, [] {}, [&](long) {
        int x = int(rnd(768)), y = int(rnd(512));
        XImage *got = XGetImage(dpy, b.pix, x, y, 256, 256, AllPlanes, ZPixmap);
        XDestroyImage(got);
    });
    b.run("text", 20000, fg(0xFFFF00), [&](long) {
        int x = int(rnd(1024)), y = int(rnd(768));
        XDrawString(dpy, b.pix, gc, x, y, "The quick brown fox 0123456789", 30);
    });
    return 0;
}
