// The XPM decoder. Whatever the data holds, nothing is read past the end of a string: short rows and
// characters no color line defines are transparent, short color values are padded with zeros, and a
// missing line or an impossible header is refused.
#include "utils/minixpm_private.h"

#include <drowsel/screenhack.h>
#include "ombrel/hex_digit.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Marks a pixel character with no colour; at most 255 colour lines give indices 0 to 254, so this
// value never collides with one.
constexpr unsigned char kTransparent = 255;

// Zeroed before parsing, so a value a line leaves out reads as black rather than None.
struct XpmColor {
    unsigned char byte;
    int cr, cg, cb; // the 'c' value; -1 for None
    int mr, mg, mb; // the 'm' value
};

std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Messages longer than the buffer are cut short by vsnprintf.
std::string format(const char *fmt, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, fmt);
    vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return buffer;
}

const char *skip_blanks(const char *p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

// One color line: its pixel character, then key and value pairs. False with *error set when malformed.
bool parse_color(const char *line, XpmColor *color, std::string *error)
{
    *color = {};
    color->byte = static_cast<unsigned char>(line[0]);
    // An empty line leaves p on its terminator: byte 0 and no values.
    const char *p = line[0] ? line + 1 : line;
    for (;;) {
        p = skip_blanks(p);
        if (!*p)
            return true;
        char key = *p++;
        if (key != 'c' && key != 'm') {
            *error = format("%s: unknown XPM pixel type '%c' in \"%s\"\n", progname, key, line);
            return false;
        }
        p = skip_blanks(p);
        int rgb[3];
        if (!strncasecmp(p, "None", 4)) {
            rgb[0] = rgb[1] = rgb[2] = -1;
            p += 4;
        } else if (*p == '#') {
            ++p;
            int digits[6];
            // Digits stop at the end of the string: a short value is padded with zeros.
            for (int &d : digits) {
                // Example: "#ff0" reads the digits f, f, 0 and then pads with 0, 0, 0, giving 255,
                // 0, 0.
                d = *p ? hex_digit(static_cast<unsigned char>(*p)) : 0;
                if (*p)
                    ++p;
            }
            for (int i = 0; i < 3; ++i)
                rgb[i] = digits[2 * i] * 16 + digits[2 * i + 1];
        } else {
            *error = format("%s: unparsable XPM color spec: \"%s\"\n", progname, p);
            return false;
        }
        // A second 'c' or 'm' pair on the same line overwrites the first.
        int *target = key == 'c' ? &color->cr : &color->mr;
        target[0] = rgb[0];
        target[1] = rgb[1];
        target[2] = rgb[2];
    }
}

// Header and lines; false with *error set (or empty when the picture is merely too large).
bool parse(const char *const *data, int *w, int *h, int *ncolors, XpmColor *colors, std::string *error)
{
    int cpp = 0;
    char extra;
    // Exactly four numbers fit: a fifth field fills extra and makes five, so "16 16 4 1 x" is
    // refused.
    if (!data || !data[0] || sscanf(data[0], "%d %d %d %d %c", w, h, ncolors, &cpp, &extra) != 4 || *w < 1 ||
        *h < 1) {
        *error = format("%s: unparsable XPM header\n", progname);
        return false;
    }
    if (*ncolors < 1 || *ncolors > 255) {
        *error = format("%s: XPM: ncolors is %d\n", progname, *ncolors);
        return false;
    }
    if (cpp != 1) {
        *error = format("%s: %d-byte XPM files not supported\n", progname, cpp);
        return false;
    }
    // Too large: refused with *error left empty.
    if (*w > kMiniXpmMaxSide || *h > kMiniXpmMaxSide || long(*w) * long(*h) > kMiniXpmMaxPixels)
        return false;
    // Every colour line and row must exist before any of them is read.
    for (int i = 0; i < *ncolors + *h; ++i) {
        if (!data[1 + i]) {
            *error = format("%s: XPM data ends before line %d\n", progname, 1 + i);
            return false;
        }
    }
    for (int i = 0; i < *ncolors; ++i)
        if (!parse_color(data[1 + i], &colors[i], error))
            return false;
    return true;
}

} // namespace

XImage *minixpm_decode(Display *dpy, Visual *visual, Colormap cmap, int depth, unsigned long transparent_color,
                       const char *const *data, int *width_ret, int *height_ret, unsigned long **pixels_ret,
                       int *npixels_ret, unsigned char **mask_ret, std::string *error)
{
    error->clear();
    int w = 0, h = 0, ncolors = 0;
    XpmColor colors[255];
    if (!parse(data, &w, &h, &ncolors, colors, error))
        return nullptr;

    // On a 1-bit image transparency is pixel 1, and colours come from the 'm' values.
    if (depth == 1)
        transparent_color = 1;

    // Characters that no color line defines are transparent.
    unsigned char index[256];
    memset(index, kTransparent, sizeof index);
    // One pixel per opaque colour, owned by the caller through pixels_ret.
    auto *pixels = static_cast<unsigned long *>(calloc(size_t(ncolors) + 1, sizeof(unsigned long)));
    if (!pixels)
        return nullptr;
    int npixels = 0;
    for (int i = 0; i < ncolors; ++i) {
        const XpmColor &c = colors[i];
        // None gives no pixel, so npixels can be less than ncolors.
        if (c.cr == -1) {
            index[c.byte] = kTransparent;
            continue;
        }
        XColor xc = {};
        xc.flags = DoRed | DoGreen | DoBlue;
        // Multiplying by 0x101 widens 8 bits to 16: 0xff gives 0xffff and 0x80 gives 0x8080.
        xc.red = (unsigned short)(c.cr * 0x101);
        xc.green = (unsigned short)(c.cg * 0x101);
        xc.blue = (unsigned short)(c.cb * 0x101);
        // When the 'c' colour is refused, or on a 1-bit image, the 'm' value is tried, a None one
        // as black.
        if (depth == 1 || !XAllocColor(dpy, cmap, &xc)) {
            xc.red = (unsigned short)(c.mr < 0 ? 0 : c.mr * 0x101);
            xc.green = (unsigned short)(c.mg < 0 ? 0 : c.mg * 0x101);
            xc.blue = (unsigned short)(c.mb < 0 ? 0 : c.mb * 0x101);
            if (!XAllocColor(dpy, cmap, &xc)) {
                free(pixels);
                *error = format("%s: unable to allocate XPM color\n", progname);
                return nullptr;
            }
        }
        pixels[npixels] = xc.pixel;
        index[c.byte] = (unsigned char)npixels;
        ++npixels;
    }

    XImage *image = XCreateImage(dpy, visual, unsigned(depth), depth == 1 ? XYBitmap : ZPixmap, 0, nullptr,
                                 unsigned(w), unsigned(h), 8, 0);
    if (!image) {
        free(pixels);
        return nullptr;
    }
    // Byte and bit order are fixed at MSBFirst before any pixel is put.
    image->byte_order = MSBFirst;
    image->bitmap_bit_order = MSBFirst;
    // Zero-filled, using the bytes_per_line that XCreateImage computed with 8-bit padding.
    image->data = static_cast<char *>(calloc(size_t(h) * size_t(image->bytes_per_line), 1));
    if (!image->data) {
        XDestroyImage(image);
        free(pixels);
        return nullptr;
    }

    // The mask holds one bit per pixel in rows of w8 bytes, all set at first; a transparent pixel
    // clears bit x%8 of byte x/8, so with w 10, pixel 9 of row y clears bit 1 of byte 2y+1.
    const int w8 = (w + 7) / 8;
    unsigned char *mask = nullptr;
    if (mask_ret) {
        // A failed mask allocation is not fatal; *mask_ret is then null.
        mask = static_cast<unsigned char *>(malloc(size_t(w8) * size_t(h) + 1));
        if (mask)
            memset(mask, 0xff, size_t(w8) * size_t(h) + 1);
    }

    for (int y = 0; y < h; ++y) {
        const char *row = data[1 + ncolors + y];
        bool ended = false; // a row shorter than the width is transparent past its end
        for (int x = 0; x < w; ++x) {
            // Once a row's terminator is seen, no further byte of that row is read.
            ended = ended || !row[x];
            unsigned char i = ended ? kTransparent : index[static_cast<unsigned char>(row[x])];
            if (i == kTransparent) {
                XPutPixel(image, x, y, transparent_color);
                if (mask)
                    mask[y * w8 + x / 8] &= (unsigned char)~(1u << (x % 8));
            } else {
                XPutPixel(image, x, y, pixels[i]);
            }
        }
    }

    *width_ret = w;
    *height_ret = h;
    *pixels_ret = pixels;
    *npixels_ret = npixels;
    if (mask_ret)
        *mask_ret = mask;
    return image;
}

XImage *minixpm_to_ximage(Display *dpy, Visual *visual, Colormap cmap, int depth, unsigned long transparent_color,
                          const char *const *data, int *width_ret, int *height_ret, unsigned long **pixels_ret,
                          int *npixels_ret, unsigned char **mask_ret)
{
    std::string error;
    XImage *image = minixpm_decode(dpy, visual, cmap, depth, transparent_color, data, width_ret, height_ret,
                                   pixels_ret, npixels_ret, mask_ret, &error);
    // Only a malformed picture is fatal; a picture that is too large, or memory that runs out,
    // returns null.
    if (!error.empty()) {
        // The decoder's messages name the program; the fatal path names the saver itself.
        const std::string prefix = std::string(progname) + ": ";
        // The prefix is removed only where it starts the message.
        if (error.rfind(prefix, 0) == 0)
            error.erase(0, prefix.size());
        // drowsel_fatal drops the message's trailing newline.
        drowsel_fatal("%s", error.c_str());
    }
    return image;
}
