// Pixel values and the colormap calls of a single true-color visual: a pixel is its own color.
#include "ombrel/drawing_private.h"
#include "ombrel/hex_digit.h"

#include <cstring>
#include <strings.h>

void validate_pixel(unsigned long pixel, unsigned int depth, bool alpha_allowed_p)
{
    (void)pixel;
    (void)depth;
    (void)alpha_allowed_p;
}

void set_color(GraphicsContext *context, unsigned long pixel, unsigned int depth, bool alpha_allowed_p, bool fill_p)
{
    validate_pixel(pixel, depth, alpha_allowed_p);
    double r, g, b, a;
    if (depth == 1) {
        r = g = b = (pixel & 1) ? 1.0 : 0.0;
        a = 1.0;
    } else {
        r = double((pixel >> 16) & 0xff) / 255;
        g = double((pixel >> 8) & 0xff) / 255;
        b = double(pixel & 0xff) / 255;
        a = alpha_allowed_p ? double((pixel >> 24) & 0xff) / 255 : 1.0;
    }
    if (fill_p)
        context->setFillColor(float(r), float(g), float(b), float(a));
    else
        context->setStrokeColor(float(r), float(g), float(b), float(a));
}

namespace {

struct NamedColor {
    const char *name;
    unsigned short red, green, blue;
};

constexpr NamedColor kNamedColors[] = {
    {"black", 0, 0, 0},          {"white", 0xffff, 0xffff, 0xffff}, {"red", 0xffff, 0, 0},
    {"green", 0, 0xffff, 0},     {"blue", 0, 0, 0xffff},            {"cyan", 0, 0xffff, 0xffff},
    {"magenta", 0xffff, 0, 0xffff}, {"yellow", 0xffff, 0xffff, 0},
};

unsigned long pixel_for_components(const XColor *c)
{
    return 0xff000000ul | ((unsigned long)(c->red << 8) & 0xff0000ul) | (c->green & 0xff00ul) | (c->blue >> 8);
}

} // namespace

Status XParseColor(Display *, Colormap, const char *spec, XColor *ret)
{
    if (spec[0] == '#' && strlen(spec) == 7) {
        unsigned short components[3];
        for (int i = 0; i < 3; i++)
            components[i] = (unsigned short)((hex_digit(spec[1 + 2 * i]) * 16 + hex_digit(spec[2 + 2 * i])) * 0x101);
        ret->red = components[0];
        ret->green = components[1];
        ret->blue = components[2];
        ret->flags = DoRed | DoGreen | DoBlue;
        return 1;
    }
    for (const NamedColor &named : kNamedColors) {
        if (strcasecmp(spec, named.name) == 0) {
            ret->red = named.red;
            ret->green = named.green;
            ret->blue = named.blue;
            ret->flags = DoRed | DoGreen | DoBlue;
            return 1;
        }
    }
    return 0;
}

Status XAllocColor(Display *, Colormap, XColor *color)
{
    color->pixel = pixel_for_components(color);
    return 1;
}

Status XAllocNamedColor(Display *dpy, Colormap cmap, const char *name, XColor *screen_ret, XColor *exact_ret)
{
    XColor parsed;
    if (!XParseColor(dpy, cmap, name, &parsed))
        return 0;
    exact_ret->red = parsed.red;
    exact_ret->green = parsed.green;
    exact_ret->blue = parsed.blue;
    exact_ret->flags = parsed.flags;
    screen_ret->red = parsed.red;
    screen_ret->green = parsed.green;
    screen_ret->blue = parsed.blue;
    screen_ret->flags = parsed.flags;
    screen_ret->pixel = pixel_for_components(&parsed);
    return 1;
}

Status XAllocColorCells(Display *, Colormap, Bool, unsigned long *, unsigned int, unsigned long *, unsigned int)
{
    return 0;
}

int XStoreColors(Display *, Colormap, XColor *, int)
{
    DROWSEL_FAIL("XStoreColors called");
}

int XStoreColor(Display *, Colormap, XColor *)
{
    DROWSEL_FAIL("XStoreColor called");
}

int XFreeColors(Display *, Colormap, unsigned long *, int, unsigned long)
{
    return 0;
}

int XQueryColor(Display *, Colormap, XColor *color)
{
    validate_pixel(color->pixel, 32, false);
    color->red = (unsigned short)(((color->pixel >> 16) & 0xff) * 0x101);
    color->green = (unsigned short)(((color->pixel >> 8) & 0xff) * 0x101);
    color->blue = (unsigned short)((color->pixel & 0xff) * 0x101);
    color->flags = DoRed | DoGreen | DoBlue;
    return 0;
}

int XQueryColors(Display *dpy, Colormap cmap, XColor *colors, int n)
{
    if (n <= 0 || !colors)
        return 0;
    for (int i = 0; i < n; i++)
        XQueryColor(dpy, cmap, &colors[i]);
    return 0;
}

int XSetForeground(Display *, GC gc, unsigned long pixel)
{
    validate_pixel(pixel, gc->depth, gc->gcv.alpha_allowed_p);
    gc->gcv.foreground = pixel;
    return 0;
}

int XSetBackground(Display *, GC gc, unsigned long pixel)
{
    validate_pixel(pixel, gc->depth, gc->gcv.alpha_allowed_p);
    gc->gcv.background = pixel;
    return 0;
}

int XSetWindowBackground(Display *, Window w, unsigned long pixel)
{
    DROWSEL_ASSERT(w->type == WINDOW, "not a window");
    validate_pixel(pixel, 32, false);
    w->window.background = pixel;
    return 0;
}

int ombrel_XSetAlphaAllowed(Display *, GC gc, Bool allowed)
{
    gc->gcv.alpha_allowed_p = allowed;
    return 0;
}
