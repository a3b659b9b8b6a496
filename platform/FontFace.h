#pragma once

#include "platform/PlatformExport.h"

#include <QPainterPath>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// An installed font face at one pixel size (one point per pixel), found by a PostScript-style name, with
// what the emulated X fonts need of it: font-level metrics, and ink bounds, advance and coverage masks of
// the ISO Latin-1 characters 32 to 255.
//
// Names a face can be found by:
//  - the twelve classic names "Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique",
//    "Georgia", "Georgia-Bold", "Georgia-Italic", "Georgia-BoldItalic", "Verdana", "Verdana-Bold",
//    "Verdana-Italic", "Verdana-BoldItalic": the family itself when installed, otherwise a stand-in of the
//    same kind (Courier: Liberation Mono, DejaVu Sans Mono, Nimbus Mono PS, then fontconfig's monospace;
//    Georgia: Liberation Serif, DejaVu Serif, then fontconfig's serif; Verdana: DejaVu Sans, Liberation
//    Sans, then fontconfig's sans-serif), in the asked weight and slant;
//  - an installed face's PostScript name ("DejaVuSans-Bold", "LiberationMono-Italic"), as recorded in the
//    face, or made of its family and style without spaces when the face records none;
//  - an installed face's full name, its family, a space and its style ("DejaVu Serif Bold Italic");
//  - an installed family name ("Liberation Serif"), meaning its regular face.
// Names are compared ignoring case. Nothing else is substituted: an unknown name finds nothing.
class DROWSEL_PLATFORM_API FontFace {
public:
    struct Glyph {
        QRectF ink;     // ink bounds: x right, y up from the baseline, so ink.y() is the bottom edge
        qreal advance;  // pen movement after the glyph
    };
    // Coverage of one glyph rendered with its pen origin on a pixel corner.
    struct GlyphMask {
        int left = 0, top = 0;  // top-left pixel of the mask from the pen origin, y down
        int width = 0, height = 0;
        // Rows of `stride` bytes, top row first, padded with zero coverage to a multiple of four so that
        // they can be read four pixels at a time; null when the glyph has no ink.
        const uint8_t *coverage = nullptr;
        int stride = 0;
    };

    static constexpr int firstCharacter = 32;
    static constexpr int lastCharacter = 255;
    static constexpr int characterCount = lastCharacter - firstCharacter + 1;

    // The face of that name at that size, or null when no such face is installed.
    static std::shared_ptr<FontFace> find(const QString &name, qreal pixelSize);
    // PostScript names of all installed faces whose bold and italic traits are exactly as asked.
    static QStringList installedFaceNames(bool bold, bool italic);

    ~FontFace();

    // The name the face was found by.
    const QString &name() const { return m_name; }
    QString familyName() const { return m_raw.familyName(); }
    QString styleName() const { return m_raw.styleName(); }
    qreal pixelSize() const { return m_raw.pixelSize(); }
    // Font-level metrics in pixels: ascender up from the baseline, descender negative below it.
    qreal ascender() const { return m_raw.ascent(); }
    qreal descender() const { return -m_raw.descent(); }
    // Whether the face has glyphs for the basic Latin letters and digits (not a symbol or pictograph face).
    bool coversLatin() const;

    // Ink bounds and advance of an ISO Latin-1 character (32..255; others are clamped), from its outline.
    const Glyph &latin1Glyph(unsigned char c)
    {
        if (m_glyphs.empty())
            measureGlyphs();
        return m_glyphs[slotOf(c)];
    }
    // Its coverage mask, antialiased or hard-edged; made on first use and kept.
    const GlyphMask &latin1Mask(unsigned char c, bool antialiased)
    {
        const std::vector<MaskSlot> &cache = m_masks[antialiased ? 1 : 0];
        if (!cache.empty() && cache[slotOf(c)].made)
            return cache[slotOf(c)].mask;
        return makeMask(slotOf(c), antialiased);
    }

private:
    FontFace(const QString &name, const QRawFont &raw);
    static int slotOf(unsigned char c) { return c < firstCharacter ? 0 : c - firstCharacter; }
    void measureGlyphs();
    const GlyphMask &makeMask(int slot, bool antialiased);

    struct MaskSlot {
        GlyphMask mask;
        std::vector<uint8_t> pixels;
        bool made = false;
    };

    QString m_name;
    QRawFont m_raw;
    // Kept from measuring: outlining a glyph (hinting included) costs more than filling it into a mask.
    std::vector<QPainterPath> m_outlines;
    std::vector<Glyph> m_glyphs;
    std::array<std::vector<MaskSlot>, 2> m_masks;  // [antialiased]
};
