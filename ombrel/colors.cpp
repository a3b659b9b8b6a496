// Pixel values and the colormap calls of a single true-color visual: a pixel is its own color.
#include "ombrel/drawing_private.h"
#include "ombrel/hex_digit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <strings.h>

void validate_pixel(unsigned long pixel, unsigned int depth, bool alpha_allowed_p)
{
    (void)pixel;
    (void)depth;
    (void)alpha_allowed_p;
}

// The pixel is read as 0xAARRGGBB and each byte divided by 255. For example, 0x80ff8000 gives red
// 1, green about 0.502 and blue 0, with alpha about 0.502 only when alpha_allowed_p (otherwise 1).
// fill_p picks whether the context's fill colour or its stroke colour is set.
void set_color(GraphicsContext *context, unsigned long pixel, unsigned int depth, bool alpha_allowed_p, bool fill_p)
{
    validate_pixel(pixel, depth, alpha_allowed_p);
    double r, g, b, a;
    // Depth 1 looks at bit 0 only: set gives opaque white, clear gives opaque black.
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

// An entry of kNamedColors. named_color binary-searches the table with strcmp on name, so entries
// must stay in that order with lower-case names.
struct NamedColor {
    const char *name; // lower case
    unsigned char red, green, blue;
};

// X's colour database, in byte order of the names.
constexpr NamedColor kNamedColors[] = {
#include "ombrel/x_color_names.inc"
};

// Keeps the high byte of each 16-bit component and sets alpha to 0xff: red 0xabcd, green 0x1234
// and blue 0x5678 give 0xffab1256.
unsigned long pixel_for_components(const XColor *c)
{
    return 0xff000000ul | ((unsigned long)(c->red << 8) & 0xff0000ul) | (c->green & 0xff00ul) | (c->blue >> 8);
}

void set_components(XColor *c, unsigned short red, unsigned short green, unsigned short blue)
{
    c->red = red;
    c->green = green;
    c->blue = blue;
    c->flags = DoRed | DoGreen | DoBlue;
}

// A component as the visual's 8 bits per channel hold it.
unsigned short screen_component(unsigned short v)
{
    // Copies the high byte into the low one, so 0xabcd becomes 0xab * 0x101 = 0xabab.
    return (unsigned short)((v >> 8) * 0x101);
}

bool is_hex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "#rgb", "#rrggbb", "#rrrgggbbb", "#rrrrggggbbbb": the digits are the high bits of each component.
bool parse_hash(const char *s, unsigned short rgb[3])
{
    // Only 3, 6, 9 or 12 hex digits are accepted, and each third holds one component; an empty
    // string or any other length fails before any digit is read.
    size_t n = strlen(s);
    if (n == 0 || n > 12 || n % 3)
        return false;
    for (size_t i = 0; i < n; i++)
        if (!is_hex(s[i]))
            return false;
    const size_t digits = n / 3;
    for (int c = 0; c < 3; c++) {
        unsigned v = 0;
        for (size_t i = 0; i < digits; i++)
            v = v * 16 + unsigned(hex_digit(s[size_t(c) * digits + i]));
        // The digits are left-aligned in 16 bits with zero low bits: "abc" has one digit per
        // component, so red is 0xa shifted by 12, giving 0xa000.
        rgb[c] = (unsigned short)(v << (16 - 4 * digits));
    }
    return true;
}

// "rgb:r/g/b", one to four hex digits each, scaled to 16 bits (rounding down); what follows a slash after
// the third is ignored, as Xlib does.
bool parse_rgb(const char *s, unsigned short rgb[3])
{
    for (int c = 0; c < 3; c++) {
        unsigned v = 0;
        int digits = 0;
        for (; is_hex(*s); ++s, ++digits)
            v = v * 16 + unsigned(hex_digit(*s));
        if (digits < 1 || digits > 4)
            return false;
        // The first two components must end at a slash, and the third at a slash or the end. On
        // that last pass s steps past the terminator, but the loop ends without reading it.
        if (c < 2 ? *s != '/' : *s != '/' && *s != '\0')
            return false;
        ++s;
        const unsigned max = (1u << (4 * digits)) - 1;
        // Scales by max, rounding down: one digit 8 gives 8 * 65535 / 15 = 0x8888, and two digits
        // 0x80 give 0x8080.
        rgb[c] = (unsigned short)(uint64_t(v) * 0xffff / max);
    }
    return true;
}

// "rgbi:r/g/b", intensities from 0 to 1.
bool parse_rgbi(const char *s, unsigned short rgb[3])
{
    for (int c = 0; c < 3; c++) {
        char *end;
        double v = strtod(s, &end);
        // The negated range test also rejects NaN, which compares false both ways. A missing
        // number fails through end == s.
        if (end == s || !(v >= 0.0 && v <= 1.0))
            return false;
        if (c < 2 && *end != '/')
            return false;
        // 0.5 gives lround(32767.5) = 32768, because lround rounds halves away from zero. Text
        // after the third number is not checked.
        rgb[c] = (unsigned short)std::lround(v * 0xffff);
        s = end + 1;
    }
    return true;
}

// A name of the colour database, compared without regard to case as the X server does; spaces count.
const NamedColor *named_color(const char *spec)
{
    // Empty names and names of 64 characters or more are not looked up. The copy loop takes n + 1
    // bytes so the terminator comes along.
    char lower[64];
    size_t n = strlen(spec);
    if (n == 0 || n >= sizeof lower)
        return nullptr;
    for (size_t i = 0; i <= n; i++)
        lower[i] = char(tolower((unsigned char)spec[i]));
    auto end = std::end(kNamedColors);
    // lower_bound finds the first name not below the key, and the exact strcmp after it turns a
    // near miss into nullptr.
    auto found = std::lower_bound(std::begin(kNamedColors), end, lower,
                                  [](const NamedColor &c, const char *key) { return strcmp(c.name, key) < 0; });
    return found != end && strcmp(found->name, lower) == 0 ? found : nullptr;
}

// Numeric and Named are kept apart because XLookupColor and XAllocNamedColor fill their results
// differently for each.
enum class ColorSpec { Unknown, Numeric, Named };

// Reads a colour specification as Xlib does; numeric forms are read by Xlib itself, names by the server.
ColorSpec parse_color(const char *spec, unsigned short rgb[3])
{
    // A null spec is Unknown. Prefixes match without regard to case, so a spec starting with
    // "rgb:" that fails to parse is never tried as a name.
    if (!spec)
        return ColorSpec::Unknown;
    if (spec[0] == '#')
        return parse_hash(spec + 1, rgb) ? ColorSpec::Numeric : ColorSpec::Unknown;
    if (strncasecmp(spec, "rgb:", 4) == 0)
        return parse_rgb(spec + 4, rgb) ? ColorSpec::Numeric : ColorSpec::Unknown;
    if (strncasecmp(spec, "rgbi:", 5) == 0)
        return parse_rgbi(spec + 5, rgb) ? ColorSpec::Numeric : ColorSpec::Unknown;
    if (const NamedColor *c = named_color(spec)) {
        // Database components are 8-bit and are widened by 0x101, so 0x80 becomes 0x8080.
        rgb[0] = (unsigned short)(c->red * 0x101);
        rgb[1] = (unsigned short)(c->green * 0x101);
        rgb[2] = (unsigned short)(c->blue * 0x101);
        return ColorSpec::Named;
    }
    return ColorSpec::Unknown;
}

} // namespace

Status XParseColor(Display *, Colormap, const char *spec, XColor *ret)
{
    unsigned short rgb[3];
    if (parse_color(spec, rgb) == ColorSpec::Unknown)
        return 0;
    set_components(ret, rgb[0], rgb[1], rgb[2]);
    return 1;
}

Status XLookupColor(Display *, Colormap, const char *spec, XColor *exact_ret, XColor *screen_ret)
{
    unsigned short rgb[3];
    ColorSpec kind = parse_color(spec, rgb);
    if (kind == ColorSpec::Unknown)
        return 0;
    // For a numeric colour, an exact red of 0xabca becomes a screen red of 0xab00.
    set_components(exact_ret, rgb[0], rgb[1], rgb[2]);
    // Xlib truncates a numeric colour to the visual's bits; the server's names already fit them.
    if (kind == ColorSpec::Numeric)
        set_components(screen_ret, rgb[0] & 0xff00, rgb[1] & 0xff00, rgb[2] & 0xff00);
    else
        set_components(screen_ret, rgb[0], rgb[1], rgb[2]);
    return 1;
}

Status XAllocColor(Display *, Colormap, XColor *color)
{
    // Only the pixel is set, from the high byte of each component. The components are not rounded
    // to what the visual holds, and the call always returns 1.
    color->pixel = pixel_for_components(color);
    return 1;
}

Status XAllocNamedColor(Display *, Colormap, const char *name, XColor *screen_ret, XColor *exact_ret)
{
    unsigned short rgb[3];
    ColorSpec kind = parse_color(name, rgb);
    if (kind == ColorSpec::Unknown)
        return 0;
    // A name goes to the server, whose reply carries no flags: Xlib leaves them as they were.
    char exact_flags = exact_ret->flags, screen_flags = screen_ret->flags;
    set_components(exact_ret, rgb[0], rgb[1], rgb[2]);
    // The screen colour repeats each high byte (0xabca gives 0xabab). Both results share the pixel
    // made from it, which depends only on those high bytes.
    set_components(screen_ret, screen_component(rgb[0]), screen_component(rgb[1]), screen_component(rgb[2]));
    screen_ret->pixel = exact_ret->pixel = pixel_for_components(screen_ret);
    if (kind == ColorSpec::Named) {
        exact_ret->flags = exact_flags;
        screen_ret->flags = screen_flags;
    }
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
    // Undoes pixel_for_components for the colour bytes, widening each by 0x101. Pixel 0xff123456
    // gives red 0x1212, green 0x3434 and blue 0x5656, and the alpha byte is dropped.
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
    // Only records the pixel in the GC's values; nothing is converted or drawn here.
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
    // XClearArea paints this value as its foreground when clearing the window.
    w->window.background = pixel;
    return 0;
}

int ombrel_XSetAlphaAllowed(Display *, GC gc, Bool allowed)
{
    // XSetForeground and XSetBackground pass this flag on when they check a pixel.
    gc->gcv.alpha_allowed_p = allowed;
    return 0;
}
