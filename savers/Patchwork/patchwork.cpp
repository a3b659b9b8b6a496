// Patchwork: a slowly changing quilt. Each frame re-sews a few patches in colours drifting along a smooth
// palette; an Xt timeout highlights a patch now and then (drawn with XOR in grey, over a copy of what was
// there, which takes it away again without a trace); a click re-sews the patch under the pointer. One pattern
// is painted through a circular clip mask. Some patches carry a small button sewn on (an XPM sprite with a
// transparent mask); with -image, the middle patch shows a picture file.
#include <drowsel/xpm-pixmap.h>
#include <drowsel/grabscreen.h>
#include <drowsel/screenhack.h>
#include <drowsel/colors.h>
#include <drowsel/yarandom.h>
#include "platform/PlatformLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const char *const patchwork_defaults[] = {
    ".background:   black",
    ".foreground:   #F0E6D2",
    "*delay:        40000",
    "*count:        8",
    "*ncolors:      64",
    "*stitch:       True",
    "*highlightInterval: 1500",
    "*imageFile:    ",
    // The quilt is not redrawn whole each frame: the overlay needs its own backing to stay readable.
    "*fpsSolid:     True",
    nullptr,
};

const XrmOptionDescRec patchwork_options[] = {
    {"-delay", ".delay", XrmoptionSepArg, nullptr},
    {"-count", ".count", XrmoptionSepArg, nullptr},
    {"-ncolors", ".ncolors", XrmoptionSepArg, nullptr},
    {"-stitch", ".stitch", XrmoptionNoArg, (void *)"True"},
    {"-no-stitch", ".stitch", XrmoptionNoArg, (void *)"False"},
    {"-image", ".imageFile", XrmoptionSepArg, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// A four-holed button, sewn on with a transparent surround.
const char *const button_xpm[] = {
    "16 16 5 1",
    ". c None",
    "o c #3C2A1E",
    "b c #D9A441",
    "h c #F4D58D",
    "x c #5A3D22",
    ".....oooooo.....",
    "...oobbbbbboo...",
    "..obbhhhhbbbbo..",
    ".obhhbbbbbbbbbo.",
    ".obhbbbbbbbbbbo.",
    "obhbbxxbbxxbbbbo",
    "obhbbxxbbxxbbbbo",
    "obbbbbbbbbbbbbbo",
    "obbbbbbbbbbbbbbo",
    "obbbbxxbbxxbbbbo",
    "obbbbxxbbxxbbbbo",
    ".obbbbbbbbbbbbo.",
    ".obbbbbbbbbbbbo.",
    "..obbbbbbbbbbo..",
    "...oobbbbbboo...",
    ".....oooooo.....",
};

enum Pattern { Block, Diamond, Star, Disc, Pies, Stripes, Rings, Porthole, PatternCount };

struct Patch {
    Pattern pattern;
    int color;  // index into the palette, drifting over time
    int accent; // offset of the second colour
    bool button; // a button sewn on its corner
};

struct State {
    Display *dpy;
    Window window;
    unsigned long delay;
    int count;
    bool stitch;
    unsigned long stitchPixel;
    unsigned long background;
    std::vector<XColor> colors;
    int width = 0, height = 0;
    int cols = 0, rows = 0, cell = 0;
    std::vector<Patch> patches;
    GC gc = nullptr;
    GC clipGc = nullptr;
    Pixmap mask = nullptr;
    // What the highlighted patch looked like before its highlight: copied back to take the highlight away.
    Pixmap under = nullptr;
    int frame = 0;
    // The patch highlighted now (-1: none) and the timer that will change it.
    int highlighted = -1;
    XtIntervalId timer = nullptr;
    unsigned long highlightInterval;
    // The button sprite and its mask; the picture patch (-1: none) and its picture, one cell in size.
    Pixmap button = nullptr, buttonMask = nullptr;
    int buttonW = 0, buttonH = 0;
    GC buttonGc = nullptr;
    char *imageFile = nullptr;
    Pixmap picture = nullptr;
    int picturePatch = -1;
};

unsigned long pixelOf(const State *st, int index)
{
    int n = int(st->colors.size());
    return st->colors[size_t(((index % n) + n) % n)].pixel;
}

void cellRect(const State *st, int i, int *x, int *y)
{
    int gridW = st->cols * st->cell, gridH = st->rows * st->cell;
    *x = (st->width - gridW) / 2 + (i % st->cols) * st->cell;
    *y = (st->height - gridH) / 2 + (i / st->cols) * st->cell;
}

// The circular mask through which Porthole patches are painted; one cell in size.
void makeMask(State *st)
{
    if (st->mask)
        XFreePixmap(st->dpy, st->mask);
    st->mask = XCreatePixmap(st->dpy, st->window, unsigned(st->cell), unsigned(st->cell), 1);
    XGCValues v;
    v.foreground = 0;
    GC mgc = XCreateGC(st->dpy, st->mask, GCForeground, &v);
    XFillRectangle(st->dpy, st->mask, mgc, 0, 0, unsigned(st->cell), unsigned(st->cell));
    XSetForeground(st->dpy, mgc, 1);
    int m = st->cell / 8;
    XFillArc(st->dpy, st->mask, mgc, m, m, unsigned(st->cell - 2 * m), unsigned(st->cell - 2 * m), 0, 360 * 64);
    XFreeGC(st->dpy, mgc);
    XSetClipMask(st->dpy, st->clipGc, st->mask);
    if (st->under)
        XFreePixmap(st->dpy, st->under);
    st->under = XCreatePixmap(st->dpy, st->window, unsigned(st->cell), unsigned(st->cell), 32);
}

// The picture file, fitted into one cell, for the middle patch.
void loadPicture(State *st)
{
    if (st->picture)
        XFreePixmap(st->dpy, st->picture);
    st->picture = nullptr;
    st->picturePatch = -1;
    if (!st->imageFile || !*st->imageFile)
        return;
    st->picture = XCreatePixmap(st->dpy, st->window, unsigned(st->cell), unsigned(st->cell), 32);
    if (!st->picture)
        return;
    if (!drowsel_load_image_file(XDefaultScreenOfDisplay(st->dpy), st->window, st->picture, st->imageFile, nullptr)) {
        platform_log("%s: could not load picture \"%s\"", progname, st->imageFile);
        XFreePixmap(st->dpy, st->picture);
        st->picture = nullptr;
        free(st->imageFile);
        st->imageFile = nullptr; // said once; the quilt goes on without it
        return;
    }
    // The patch under the window's centre: on an even count of columns or rows, the one right of or below it.
    st->picturePatch = (st->rows / 2) * st->cols + st->cols / 2;
}

void sewButton(State *st, int x, int y, int s)
{
    if (!st->button)
        return;
    int bx = x + s - st->buttonW - std::max(3, s / 12), by = y + std::max(3, s / 12);
    XSetClipOrigin(st->dpy, st->buttonGc, bx, by);
    XCopyArea(st->dpy, st->button, st->window, st->buttonGc, 0, 0, unsigned(st->buttonW), unsigned(st->buttonH), bx,
              by);
}

void layout(State *st, int width, int height)
{
    st->width = width;
    st->height = height;
    // `count` patches along the longer side; the quilt reaches past the shorter side's edges rather than leave
    // bands of background, whatever the window's shape.
    st->cell = std::max(8, (std::max(width, height) + st->count - 1) / st->count);
    st->cols = std::max(1, (width + st->cell - 1) / st->cell);
    st->rows = std::max(1, (height + st->cell - 1) / st->cell);
    st->patches.resize(size_t(st->cols * st->rows));
    // A fresh quilt has a button on every third patch; re-sewn patches get one by chance.
    for (size_t i = 0; i < st->patches.size(); ++i)
        st->patches[i] = {Pattern(ya_random() % PatternCount), int(ya_random() % st->colors.size()),
                          int(3 + ya_random() % 12), i % 3 == 1};
    st->highlighted = -1;
    makeMask(st);
    loadPicture(st);
}

void drawStar(State *st, int x, int y, int s, int points, bool winding)
{
    std::vector<XPoint> pts;
    int cx = x + s / 2, cy = y + s / 2, r = s * 2 / 5;
    // A star polygon {points/2}: the fill rule decides whether its middle is filled.
    for (int k = 0; k < points; ++k) {
        int j = (k * 2) % points;
        double a = -M_PI / 2 + 2 * M_PI * j / points;
        pts.push_back({short(cx + r * cos(a)), short(cy + r * sin(a))});
    }
    XGCValues v;
    v.fill_rule = winding ? WindingRule : EvenOddRule;
    XChangeGC(st->dpy, st->gc, GCFillRule, &v);
    XFillPolygon(st->dpy, st->window, st->gc, pts.data(), int(pts.size()), Complex, CoordModeOrigin);
}

void stitchPatch(State *st, int x, int y, int s)
{
    XSetForeground(st->dpy, st->gc, st->stitchPixel);
    XSetLineAttributes(st->dpy, st->gc, 1, LineSolid, CapButt, JoinMiter);
    // Running stitches along the four seams, as one batch of segments.
    std::vector<XSegment> segs;
    int step = std::max(4, s / 10), len = step / 2;
    for (int t = 2; t + len < s - 2; t += step) {
        segs.push_back({short(x + t), short(y + 2), short(x + t + len), short(y + 2)});
        segs.push_back({short(x + t), short(y + s - 3), short(x + t + len), short(y + s - 3)});
        segs.push_back({short(x + 2), short(y + t), short(x + 2), short(y + t + len)});
        segs.push_back({short(x + s - 3), short(y + t), short(x + s - 3), short(y + t + len)});
    }
    XDrawSegments(st->dpy, st->window, st->gc, segs.data(), int(segs.size()));
    // A zig-zag across the bottom corner, drawn as a polyline given in relative steps.
    std::vector<XPoint> zig{{short(x + s / 2), short(y + s - 6)}};
    for (int k = 0; k < 6; ++k)
        zig.push_back({short(std::max(1, s / 16)), short(k % 2 ? 3 : -3)});
    XDrawLines(st->dpy, st->window, st->gc, zig.data(), int(zig.size()), CoordModePrevious);
}

void drawPatch(State *st, int i)
{
    const Patch &p = st->patches[size_t(i)];
    int x, y;
    cellRect(st, i, &x, &y);
    int s = st->cell;
    unsigned long a = pixelOf(st, p.color), b = pixelOf(st, p.color + p.accent);
    XSetForeground(st->dpy, st->gc, a);
    XFillRectangle(st->dpy, st->window, st->gc, x, y, unsigned(s), unsigned(s));
    XSetForeground(st->dpy, st->gc, b);
    if (i == st->picturePatch) {
        XCopyArea(st->dpy, st->picture, st->window, st->gc, 0, 0, unsigned(s), unsigned(s), x, y);
        if (st->stitch)
            stitchPatch(st, x, y, s);
        return;
    }
    switch (p.pattern) {
    case Block:
        XFillRectangle(st->dpy, st->window, st->gc, x + s / 4, y + s / 4, unsigned(s / 2), unsigned(s / 2));
        break;
    case Diamond: {
        XPoint d[] = {{short(x + s / 2), short(y + s / 8)}, {short(x + s - s / 8), short(y + s / 2)},
                      {short(x + s / 2), short(y + s - s / 8)}, {short(x + s / 8), short(y + s / 2)}};
        XFillPolygon(st->dpy, st->window, st->gc, d, 4, Convex, CoordModeOrigin);
        break;
    }
    case Star:
        drawStar(st, x, y, s, 5, p.accent % 2);
        break;
    case Disc:
        XFillArc(st->dpy, st->window, st->gc, x + s / 8, y + s / 8, unsigned(s * 3 / 4), unsigned(s * 3 / 4), 0,
                 360 * 64);
        break;
    case Pies:
        for (int q = 0; q < 4; ++q) {
            XSetForeground(st->dpy, st->gc, pixelOf(st, p.color + p.accent * (q + 1)));
            XFillArc(st->dpy, st->window, st->gc, x + s / 8, y + s / 8, unsigned(s * 3 / 4), unsigned(s * 3 / 4),
                     q * 90 * 64 + 10 * 64, 70 * 64);
        }
        break;
    case Stripes: {
        std::vector<XRectangle> bars;
        for (int k = 0; k < 4; ++k)
            bars.push_back({short(x), short(y + k * s / 4), static_cast<unsigned short>(s),
                            static_cast<unsigned short>(std::max(1, s / 8))});
        XFillRectangles(st->dpy, st->window, st->gc, bars.data(), int(bars.size()));
        break;
    }
    case Rings:
        XSetLineAttributes(st->dpy, st->gc, unsigned(std::max(1, s / 16)), LineSolid, CapRound, JoinRound);
        for (int k = 1; k <= 3; ++k)
            XDrawArc(st->dpy, st->window, st->gc, x + k * s / 8, y + k * s / 8, unsigned(s - k * s / 4),
                     unsigned(s - k * s / 4), 0, 360 * 64);
        XSetLineAttributes(st->dpy, st->gc, 1, LineSolid, CapButt, JoinMiter);
        break;
    case Porthole: {
        // Diagonal bands, seen through the round mask placed on this cell.
        XSetClipOrigin(st->dpy, st->clipGc, x, y);
        for (int k = -s; k < s; k += std::max(4, s / 6)) {
            XPoint band[] = {{short(x + k), short(y)}, {short(x + k + s / 12 + 2), short(y)},
                             {short(x + k + s + s / 12 + 2), short(y + s)}, {short(x + k + s), short(y + s)}};
            XSetForeground(st->dpy, st->clipGc, (k / std::max(4, s / 6)) % 2 ? a : b);
            XFillPolygon(st->dpy, st->window, st->clipGc, band, 4, Convex, CoordModeOrigin);
        }
        break;
    }
    case PatternCount:
        break;
    }
    if (st->stitch)
        stitchPatch(st, x, y, s);
    if (p.button)
        sewButton(st, x, y, s);
}

bool isPatch(const State *st, int i)
{
    return i >= 0 && i < int(st->patches.size());
}

// XOR in grey is not its own inverse on this display (it is a difference blend), so the patch is kept
// before it is lit and copied back to unlight it.
void lightPatch(State *st, int i)
{
    if (!isPatch(st, i))
        return;
    int x, y;
    cellRect(st, i, &x, &y);
    XCopyArea(st->dpy, st->window, st->under, st->gc, x, y, unsigned(st->cell), unsigned(st->cell), 0, 0);
    XGCValues v;
    v.function = GXxor;
    v.foreground = 0xff000000 | 0x606060;
    GC x_gc = XCreateGC(st->dpy, st->window, GCFunction | GCForeground, &v);
    ombrel_XSetAntiAliasing(st->dpy, x_gc, False);
    int m = std::max(2, st->cell / 12);
    XFillRectangle(st->dpy, st->window, x_gc, x + m, y + m, unsigned(st->cell - 2 * m), unsigned(st->cell - 2 * m));
    XFreeGC(st->dpy, x_gc);
}

void unlightPatch(State *st, int i)
{
    if (!isPatch(st, i))
        return;
    int x, y;
    cellRect(st, i, &x, &y);
    XCopyArea(st->dpy, st->under, st->window, st->gc, 0, 0, unsigned(st->cell), unsigned(st->cell), x, y);
}

void highlightTimer(XtPointer closure, XtIntervalId *)
{
    auto *st = static_cast<State *>(closure);
    unlightPatch(st, st->highlighted);
    st->highlighted = st->patches.empty() ? -1 : int(ya_random() % st->patches.size());
    lightPatch(st, st->highlighted);
    st->timer = XtAppAddTimeOut(XtDisplayToApplicationContext(st->dpy), st->highlightInterval, highlightTimer, st);
}

void resew(State *st, int i)
{
    bool lit = i == st->highlighted;
    Patch &p = st->patches[size_t(i)];
    p.pattern = Pattern(ya_random() % PatternCount);
    p.color += 1 + int(ya_random() % 3);
    p.button = ya_random() % 4 == 0;
    drawPatch(st, i);
    if (lit)
        lightPatch(st, i);
}

void *patchwork_init(Display *dpy, Window window, void *)
{
    auto *st = new State();
    st->dpy = dpy;
    st->window = window;
    st->delay = (unsigned long)std::max(0, get_integer_resource(dpy, "delay", "Integer"));
    st->count = std::clamp(get_integer_resource(dpy, "count", "Integer"), 2, 40);
    st->stitch = get_boolean_resource(dpy, "stitch", "Boolean");
    st->highlightInterval = (unsigned long)std::max(100, get_integer_resource(dpy, "highlightInterval", "Integer"));
    int ncolors = std::clamp(get_integer_resource(dpy, "ncolors", "Integer"), 2, 255);
    st->colors.resize(size_t(ncolors));
    Screen *screen = XDefaultScreenOfDisplay(dpy);
    make_smooth_colormap(dpy, XDefaultVisualOfScreen(screen), nullptr, st->colors.data(), &ncolors, True, nullptr,
                         True);
    if (ncolors < 2) {
        platform_log("%s: not enough colors; using black and white", progname);
        st->colors = {XColor{0xff000000, 0, 0, 0, 7, 0}, XColor{0xffffffff, 0xffff, 0xffff, 0xffff, 7, 0}};
    } else {
        st->colors.resize(size_t(ncolors));
    }
    st->stitchPixel = get_pixel_resource(dpy, nullptr, "foreground", "Foreground");
    st->background = get_pixel_resource(dpy, nullptr, "background", "Background");
    st->gc = XCreateGC(dpy, window, 0, nullptr);
    st->clipGc = XCreateGC(dpy, window, 0, nullptr);
    st->button = xpm_data_to_pixmap(dpy, window, button_xpm, &st->buttonW, &st->buttonH, &st->buttonMask);
    st->buttonGc = XCreateGC(dpy, window, 0, nullptr);
    XSetClipMask(dpy, st->buttonGc, st->buttonMask);
    st->imageFile = get_string_resource(dpy, "imageFile", "ImageFile");

    XWindowAttributes xgwa;
    XGetWindowAttributes(dpy, window, &xgwa);
    layout(st, xgwa.width, xgwa.height);
    for (int i = 0; i < int(st->patches.size()); ++i)
        drawPatch(st, i);
    st->timer = XtAppAddTimeOut(XtDisplayToApplicationContext(dpy), st->highlightInterval, highlightTimer, st);
    return st;
}

unsigned long patchwork_draw(Display *, Window, void *closure)
{
    auto *st = static_cast<State *>(closure);
    // A couple of patches a frame: the quilt changes slowly but never stops.
    int n = std::max(1, int(st->patches.size()) / 24);
    for (int k = 0; k < n; ++k)
        resew(st, int(ya_random() % st->patches.size()));
    st->frame++;
    return st->delay;
}

void patchwork_reshape(Display *dpy, Window window, void *closure, unsigned int w, unsigned int h)
{
    auto *st = static_cast<State *>(closure);
    XClearWindow(dpy, window);
    layout(st, int(w), int(h));
    for (int i = 0; i < int(st->patches.size()); ++i)
        drawPatch(st, i);
}

Bool patchwork_event(Display *, Window, void *closure, XEvent *event)
{
    auto *st = static_cast<State *>(closure);
    if (event->xany.type != ButtonPress || event->xbutton.button != Button1)
        return False;
    int gridX = (st->width - st->cols * st->cell) / 2, gridY = (st->height - st->rows * st->cell) / 2;
    int col = (event->xbutton.x - gridX) / st->cell, row = (event->xbutton.y - gridY) / st->cell;
    if (event->xbutton.x < gridX || event->xbutton.y < gridY || col >= st->cols || row >= st->rows)
        return False;
    resew(st, row * st->cols + col);
    return True;
}

void patchwork_free(Display *dpy, Window, void *closure)
{
    auto *st = static_cast<State *>(closure);
    if (st->timer)
        XtRemoveTimeOut(st->timer);
    if (st->mask)
        XFreePixmap(dpy, st->mask);
    if (st->under)
        XFreePixmap(dpy, st->under);
    XFreeGC(dpy, st->gc);
    XFreeGC(dpy, st->clipGc);
    XFreeGC(dpy, st->buttonGc);
    if (st->button)
        XFreePixmap(dpy, st->button);
    if (st->buttonMask)
        XFreePixmap(dpy, st->buttonMask);
    if (st->picture)
        XFreePixmap(dpy, st->picture);
    free(st->imageFile);
    free_colors(dpy, nullptr, st->colors.data(), int(st->colors.size()));
    delete st;
}

} // namespace

extern "C" {
DROWSEL_EXPORT drowsel_function_table patchwork_drowsel_function_table = {
    "Patchwork", patchwork_defaults, patchwork_options, nullptr, nullptr, patchwork_init, patchwork_draw,
    patchwork_reshape, patchwork_event, patchwork_free, nullptr, nullptr, nullptr,
};
}
