#pragma once

// The record behind a Font handle, shared by the font and text modules of the emulation.

#include <drowsel/ombrel.h>

#include <array>
#include <memory>
#include <vector>

class FontFace;
class PcfFont;

// A font's glyphs ready for compositing, made from its face on first use of each and shared by every
// copy of the font.
class TextGlyphs {
public:
    struct Glyph {
        int left, top;  // top-left pixel of the mask from the pen origin, y down
        int width, height, stride;
        const uint8_t *coverage;  // stride × height bytes, rows padded to four pixels; null without ink
        // The coverage as blend weights, laid out like it: 2w where w = a + a / 128 maps coverage a onto
        // 0..256. Doubled so that the vector code's multiply-high lands on ((s - d) * w) >> 8.
        const uint16_t *weights;
        double advance;
    };

    explicit TextGlyphs(std::shared_ptr<FontFace> face);
    ~TextGlyphs();

    // Characters below 32 stand for the default character.
    const Glyph &glyph(unsigned char c, bool antialiased)
    {
        const Glyph *g = m_ready[antialiased ? 1 : 0][c];
        return g ? *g : make(c, antialiased);
    }

private:
    struct Slot {
        bool made = false;
        Glyph glyph{};
        std::vector<uint16_t> weights;
    };
    const Glyph &make(unsigned char c, bool antialiased);

    std::shared_ptr<FontFace> m_face;
    std::array<std::array<Slot, 224>, 2> m_slots;
    // Every byte's glyph once made, so that drawing finds it with one look-up.
    std::array<std::array<const Glyph *, 256>, 2> m_ready{};
};

// A font is either one of X's core bitmap fonts (bitmap set) or a face of the system's fonts standing
// for a name X does not have (face and glyphs set).
struct ombrel_Font {
    char *ps_name;                      // the X font's name, or the name of the face chosen (owned)
    std::shared_ptr<FontFace> face;   // the face at `size`, shared with every copy of this font
    float size;                         // in pixels
    XFontStruct metrics;                // metrics.fid is this record; metrics.per_char is owned
    std::shared_ptr<TextGlyphs> glyphs; // drawing's glyph cache, shared like the face
    std::shared_ptr<const PcfFont> bitmap;
};

// Number of per_char entries a font's metrics hold: one per character code and a zero sentinel.
inline uint32_t ombrel_per_char_entries(const XFontStruct &fs)
{
    return (fs.max_char_or_byte2 - fs.min_char_or_byte2 + 1) * (fs.max_byte1 - fs.min_byte1 + 1) + 1;
}

// The metrics of one character as X's text calls find them: the character's own when it exists, else
// the font's default character's, else null (the character is left out).
const XCharStruct *ombrel_char_metrics(const XFontStruct *fs, unsigned char c);

// ---------------------------------------------------------------------------------------------------
// Text drawing

class GraphicsContext;

// The common body of XDrawString (clear_background_p false) and XDrawImageString (true).
void draw_string(Display *dpy, Drawable d, GC gc, int x, int y, const char *s, int n, bool clear_background_p);

// Bytes to draw with a font's glyphs, with the baseline origin in device pixels (top-left origin, y down).
struct TextRun {
    TextGlyphs *glyphs;
    const char *s;
    int n;
    int x, y;
};

// Coverage 0..255 as a weight 0..256, so that full coverage paints the source exactly.
inline int text_weight(uint32_t coverage)
{
    return int(coverage + (coverage >> 7));
}


// The glyphs in an opaque color over the pixels as they are: no clip, normal blending. Mixes with the
// widest of these the processor has; all of them paint the same pixels.
enum class TextMixer { Portable, Sse2, Avx2, Avx512 };
void composite_text_plain(GraphicsContext *context, const TextRun &run, uint32_t argb, bool antialiased);
// The same with a chosen mixer, one that text_mixer_available allows, so that each can be checked.
void composite_text_plain_with(TextMixer mixer, GraphicsContext *context, const TextRun &run, uint32_t argb,
                               bool antialiased);
bool text_mixer_available(TextMixer mixer);
// The glyphs under the context's current fill color, blend mode, clip and antialiasing.
void composite_text(GraphicsContext *context, const TextRun &run);
