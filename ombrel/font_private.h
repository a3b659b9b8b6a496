#pragma once

// The record behind a Font handle, shared by the font and text modules of the emulation.

#include "ombrel/ombrel.h"

#include <memory>

class FontFace;

struct ombrel_Font {
    char *ps_name;                   // name of the face chosen (owned)
    std::shared_ptr<FontFace> nsfont; // the face at `size`, shared with every copy of this font
    float size;                      // in pixels
    XFontStruct metrics;             // metrics.fid is this record; metrics.per_char is owned
};

// Number of per_char entries a font's metrics hold: one per character and a zero sentinel.
inline uint32_t ombrel_per_char_entries(const XFontStruct &fs)
{
    return fs.max_char_or_byte2 - fs.min_char_or_byte2 + 2;
}

// ---------------------------------------------------------------------------------------------------
// Text drawing

class GraphicsContext;

// The common body of XDrawString (clear_background_p false) and XDrawImageString (true).
void draw_string(Display *dpy, Drawable d, GC gc, int x, int y, const char *s, int n, bool clear_background_p);

// Bytes to draw in a face, with the baseline origin in device pixels (top-left origin, y down).
struct TextRun {
    FontFace *face;
    const char *s;
    int n;
    int x, y;
};

// The glyphs in an opaque color over the pixels as they are: no clip, normal blending.
void composite_text_plain(GraphicsContext *cgc, const TextRun &run, uint32_t argb, bool antialiased);
// The glyphs under the context's current fill color, blend mode, clip and antialiasing.
void composite_text(GraphicsContext *cgc, const TextRun &run);
