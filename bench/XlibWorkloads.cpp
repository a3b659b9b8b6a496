/*
 * Builds the reference Xlib workloads and the scene they draw on: a 1024x768 emulated window, a
 * pixmap of the same size at depth 24, and one GC shared by every workload. Each workload pairs a
 * setUp, run once and returning an undo closure, with an op called once per operation with its
 * index. The caller hands both the same fresh WorkloadRandom, so each run draws the same shapes.
 * Most ops draw into the pixmap; copyarea copies from it to the window. Because the GC is shared,
 * any state a setUp changes besides the foreground and font is put back by its undo, as xor's undo
 * does for the function.
 */
#include "bench/XlibWorkloads.h"

#include "platform/PlatformLog.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Full alpha, ORed into every colour set on the GC.
constexpr unsigned long kOpaque = 0xff000000;

// setUp that only sets the colour; its undo does nothing, and the next workload's setUp replaces
// the colour.
std::function<std::function<void()>(WorkloadScene &, WorkloadRandom &)> foreground(unsigned long rgb)
{
    return [rgb](WorkloadScene &s, WorkloadRandom &) {
        XSetForeground(s.dpy, s.gc, kOpaque | rgb);
        return std::function<void()>([] {});
    };
}

std::function<void()> nothing(WorkloadScene &, WorkloadRandom &)
{
    return [] {};
}

} // namespace

WorkloadScene::WorkloadScene()
{
    // Depth 24, matching the 24-bit ZPixmap that putimage builds.
    pix = XCreatePixmap(dpy, win, 1024, 768, 24);
    XGCValues v{};
    v.function = GXcopy;
    v.foreground = kOpaque | 0xFFFFFF;
    v.background = kOpaque;
    v.line_width = 1;
    v.cap_style = CapButt;
    v.join_style = JoinMiter;
    gc = XCreateGC(dpy, pix, GCFunction | GCForeground | GCBackground | GCLineWidth | GCCapStyle | GCJoinStyle, &v);
    // With graphics exposures off, copyarea into the window queues no GraphicsExpose or NoExpose
    // events.
    XSetGraphicsExposures(dpy, gc, False);
    // Clears both pixmap and window to black, and XSync waits for that, so timing starts on a
    // finished, black scene.
    XSetForeground(dpy, gc, kOpaque);
    XFillRectangle(dpy, pix, gc, 0, 0, 1024, 768);
    XFillRectangle(dpy, win, gc, 0, 0, 1024, 768);
    XSync(dpy, False);
}

WorkloadScene::~WorkloadScene()
{
    XFreeGC(dpy, gc);
    XFreePixmap(dpy, pix);
}

const std::vector<Workload> &xlibWorkloads()
{
    static const std::vector<Workload> workloads = {
        {"points", 200000, false, nothing,
         [](WorkloadScene &s, WorkloadRandom &r, long i) {
             // The colour changes every 1000 points, including at i = 0, so 200000 points use 200
             // colours.
             if (i % 1000 == 0)
                 XSetForeground(s.dpy, s.gc, kOpaque | (r.next() & 0xFFFFFF));
             int x = int(r.rnd(1024)), y = int(r.rnd(768));
             XDrawPoint(s.dpy, s.pix, s.gc, x, y);
         }},
        {"lines", 50000, false, foreground(0x00FF00),
         [](WorkloadScene &s, WorkloadRandom &r, long) {
             int x1 = int(r.rnd(1024)), y1 = int(r.rnd(768)), x2 = int(r.rnd(1024)), y2 = int(r.rnd(768));
             XDrawLine(s.dpy, s.pix, s.gc, x1, y1, x2, y2);
         }},
        {"fillrect", 50000, false, foreground(0x0000FF),
         [](WorkloadScene &s, WorkloadRandom &r, long) {
             int x = int(r.rnd(1024)), y = int(r.rnd(768));
             unsigned w = 1 + r.rnd(64), h = 1 + r.rnd(64);
             XFillRectangle(s.dpy, s.pix, s.gc, x, y, w, h);
         }},
        {"xor", 20000, false,
         [](WorkloadScene &s, WorkloadRandom &) {
             XSetForeground(s.dpy, s.gc, kOpaque | 0xFFFFFF);
             XSetFunction(s.dpy, s.gc, GXxor);
             return std::function<void()>([&s] { XSetFunction(s.dpy, s.gc, GXcopy); });
         },
         [](WorkloadScene &s, WorkloadRandom &r, long) {
             // 896 = 1024 - 128 and 640 = 768 - 128, so every 128 by 128 square lies inside the
             // pixmap.
             int x = int(r.rnd(896)), y = int(r.rnd(640));
             XFillRectangle(s.dpy, s.pix, s.gc, x, y, 128, 128);
         }},
        {"arcs", 10000, false, foreground(0xFF0000),
         [](WorkloadScene &s, WorkloadRandom &r, long) {
             int x = int(r.rnd(1024)), y = int(r.rnd(768));
             unsigned d = 1 + r.rnd(64);
             // Arc angles are in 64ths of a degree; 360 * 64 is a full circle.
             XFillArc(s.dpy, s.pix, s.gc, x, y, d, d, 0, 360 * 64);
         }},
        {"copyarea", 2000, false, nothing,
         [](WorkloadScene &s, WorkloadRandom &r, long) {
             // 768 + 256 = 1024 and 512 + 256 = 768, so both source and destination rectangles
             // stay inside.
             int sx = int(r.rnd(768)), sy = int(r.rnd(512)), dx = int(r.rnd(768)), dy = int(r.rnd(512));
             XCopyArea(s.dpy, s.pix, s.win, s.gc, sx, sy, 256, 256, dx, dy);
         }},
        {"putimage", 200, false,
         [](WorkloadScene &s, WorkloadRandom &r) {
             // 512 * 512 pixels of 4 bytes each; the colours come from the workload's generator,
             // so the picture is the same on each run. XDestroyImage in the undo frees this buffer
             // along with the image.
             auto *data = static_cast<uint32_t *>(malloc(512 * 512 * 4));
             for (int k = 0; k < 512 * 512; ++k)
                 data[k] = r.next() & 0xFFFFFF;
             s.image = XCreateImage(s.dpy, XDefaultVisualOfScreen(XDefaultScreenOfDisplay(s.dpy)), 24, ZPixmap, 0,
                                    reinterpret_cast<char *>(data), 512, 512, 32, 0);
             return std::function<void()>([&s] {
                 XDestroyImage(s.image);
                 s.image = nullptr;
             });
         },
         [](WorkloadScene &s, WorkloadRandom &r, long) {
             // 512 + 512 = 1024 and 256 + 512 = 768, so the whole image lands inside the pixmap.
             int x = int(r.rnd(512)), y = int(r.rnd(256));
             XPutImage(s.dpy, s.pix, s.gc, s.image, 0, 0, x, y, 512, 512);
         }},
        {"getimage", 200, false, nothing,
         [](WorkloadScene &s, WorkloadRandom &r, long) {
             int x = int(r.rnd(768)), y = int(r.rnd(512));
             // Each op fetches a 256 by 256 image and frees it at once.
             XDestroyImage(XGetImage(s.dpy, s.pix, x, y, 256, 256, AllPlanes, ZPixmap));
         }},
        {"text", 20000, true,
         [](WorkloadScene &s, WorkloadRandom &) {
             XFontStruct *font = XLoadQueryFont(s.dpy, "fixed");
             DROWSEL_ASSERT(font, "no font \"fixed\"");
             XSetFont(s.dpy, s.gc, font->fid);
             XFreeFont(s.dpy, font);
             XSetForeground(s.dpy, s.gc, kOpaque | 0xFFFF00);
             return std::function<void()>([] {});
         },
         [](WorkloadScene &s, WorkloadRandom &r, long) {
             int x = int(r.rnd(1024)), y = int(r.rnd(768));
             // 30 is the string's length without its terminator.
             XDrawString(s.dpy, s.pix, s.gc, x, y, "The quick brown fox 0123456789", 30);
         }},
    };
    return workloads;
}
