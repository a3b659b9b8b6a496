#pragma once

// A bitmap font in X's Portable Compiled Format (the core fonts of an X server's font path, as
// xfonts-base installs them, gzip-compressed or not): glyph metrics, glyph bitmaps and the character
// encoding, read once and shared by every font record made from the file.

#include <drowsel/ombrel.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PcfFont {
public:
    // Reads a .pcf or .pcf.gz file; null when it cannot be read or is not a well-formed PCF font.
    static std::shared_ptr<const PcfFont> load(const std::string &path);
    // The same from the file's (uncompressed) bytes.
    static std::shared_ptr<const PcfFont> parse(const std::vector<uint8_t> &bytes);

    struct Glyph {
        XCharStruct metrics;  // the bitmap's box and the advance
        XCharStruct ink;      // what X reports: the ink's box (the same, unless the cells are padded)
        // Rows of ((rbearing - lbearing) + 7) / 8 bytes, most significant bit leftmost.
        uint32_t bitmap;  // offset into m_bits
    };

    unsigned minChar() const { return m_minChar; }
    unsigned maxChar() const { return m_maxChar; }
    unsigned minByte1() const { return m_minByte1; }
    unsigned maxByte1() const { return m_maxByte1; }
    unsigned defaultChar() const { return m_defaultChar; }
    int ascent() const { return m_ascent; }
    int descent() const { return m_descent; }
    const XCharStruct &minBounds() const { return m_minBounds; }
    const XCharStruct &maxBounds() const { return m_maxBounds; }
    bool allCharsExist() const { return m_allCharsExist; }

    // The glyph of a character code (byte1 << 8 | byte2), or null when the font has none.
    const Glyph *glyph(unsigned code) const
    {
        unsigned byte1 = code >> 8, byte2 = code & 0xff;
        if (byte1 < m_minByte1 || byte1 > m_maxByte1 || byte2 < m_minChar || byte2 > m_maxChar)
            return nullptr;
        uint16_t index = m_encoding[(byte1 - m_minByte1) * (m_maxChar - m_minChar + 1) + byte2 - m_minChar];
        return index == kNoGlyph ? nullptr : &m_glyphs[index];
    }
    // What X draws for a character: its glyph, else the default character's, else nothing.
    const Glyph *glyphOrDefault(unsigned code) const
    {
        const Glyph *g = glyph(code);
        return g ? g : glyph(m_minByte1 == 0 && m_maxByte1 == 0 ? m_defaultChar & 0xff : m_defaultChar);
    }
    const uint8_t *bits(const Glyph &g) const { return m_bits.data() + g.bitmap; }
    static int rowBytes(const Glyph &g) { return (g.metrics.rbearing - g.metrics.lbearing + 7) / 8; }

private:
    static constexpr uint16_t kNoGlyph = 0xffff;
    unsigned m_minChar = 0, m_maxChar = 0, m_minByte1 = 0, m_maxByte1 = 0, m_defaultChar = 0;
    int m_ascent = 0, m_descent = 0;
    XCharStruct m_minBounds{}, m_maxBounds{};
    bool m_allCharsExist = false;
    std::vector<Glyph> m_glyphs;
    std::vector<uint16_t> m_encoding;
    std::vector<uint8_t> m_bits;

    friend class PcfReader;
};
