// A hack for the presentation benchmark: a 20 by 20 square moving over a black window, one step a frame,
// drawn on every tick the screen allows.
#include "host/DrowselView.h"

#include "bench/Sprite/SpriteProbe.h"

extern "C" {
DROWSEL_EXPORT SpriteProbe sprite_probe = {};
}

namespace {

// Per-view state behind the closure: the GC, the horizontal step with its sign, and the view's
// size. The position and frame count live in sprite_probe so that the benchmark can read them.
struct Sprite {
    GC gc;
    int dx = kSpriteStep;
    int width, height;
};

void *sprite_init(Display *dpy, Window window, void *)
{
    XWindowAttributes a;
    XGetWindowAttributes(dpy, window, &a);
    auto *s = new Sprite{XCreateGC(dpy, window, 0, nullptr), kSpriteStep, a.width, a.height};
    // Resetting the probe makes each new view start at (0, 0) with no draws counted.
    sprite_probe = {};
    return s;
}

unsigned long sprite_draw(Display *dpy, Window window, void *closure)
{
    auto *s = static_cast<Sprite *>(closure);
    // Fills the old square black, steps, then fills the new one white, so each frame changes only
    // two 20 by 20 squares.
    XSetForeground(dpy, s->gc, 0xff000000);
    XFillRectangle(dpy, window, s->gc, sprite_probe.x, sprite_probe.y, kSpriteSize, kSpriteSize);
    // Example: with a width of 100, x at 80 and dx 4, x becomes 84; since 84 + 20 > 100, dx turns
    // to -4, x becomes 76, and y moves to (y + 20) modulo (height - 20).
    spriteStep(&sprite_probe.x, &sprite_probe.y, &s->dx, s->width, s->height);
    XSetForeground(dpy, s->gc, 0xffffffff);
    XFillRectangle(dpy, window, s->gc, sprite_probe.x, sprite_probe.y, kSpriteSize, kSpriteSize);
    ++sprite_probe.draws;
    // A delay of 0 asks for no wait before the next draw.
    return 0;
}

// Keeps the bounds that spriteStep uses current after a resize.
void sprite_reshape(Display *, Window, void *closure, unsigned int width, unsigned int height)
{
    auto *s = static_cast<Sprite *>(closure);
    s->width = int(width);
    s->height = int(height);
}

Bool sprite_event(Display *, Window, void *, XEvent *) { return False; }

void sprite_free(Display *dpy, Window, void *closure)
{
    auto *s = static_cast<Sprite *>(closure);
    XFreeGC(dpy, s->gc);
    delete s;
}

} // namespace

extern "C" {
DROWSEL_EXPORT drowsel_function_table sprite_drowsel_function_table = {
    "Sprite", nullptr, nullptr, nullptr, nullptr, sprite_init, sprite_draw, sprite_reshape, sprite_event, sprite_free,
    nullptr, nullptr, nullptr,
};
}

DROWSEL_PRINCIPAL_CLASS(DrowselSpriteView, DrowselView)
