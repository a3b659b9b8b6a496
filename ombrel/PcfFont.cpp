// Reading X's Portable Compiled Format: a table of contents, then tables of metrics, bitmaps, encodings
// and accelerators, each with a format word saying its byte order, bit order and padding.
#include "ombrel/PcfFont.h"

#include <zlib.h>

#include <algorithm>

namespace {

// Table types in the table of contents, one bit each.
enum : uint32_t {
    kAccelerators = 1u << 1,
    kMetrics = 1u << 2,
    kBitmaps = 1u << 3,
    kInkMetrics = 1u << 4,
    kEncodings = 1u << 5,
    kBdfAccelerators = 1u << 8,
};
// Format word bits; the 0x100 bit means compressed metrics in a metrics table and extra bounds in
// an accelerator table.
enum : uint32_t {
    kGlyphPadMask = 3u,
    kByteMsbFirst = 1u << 2,
    kBitMsbFirst = 1u << 3,
    kScanUnitMask = 3u << 4,
    kCompressedMetrics = 0x100u,
    kAcceleratorsWithInkBounds = 0x100u,
};
constexpr int kMaxTables = 64;

} // namespace

// Reads the tables with bounds checks on every access: a malformed file gives no font, never a read
// outside the bytes.
class PcfReader {
public:
    // Holds a reference: the bytes must outlive the reader.
    explicit PcfReader(const std::vector<uint8_t> &bytes) : m_bytes(bytes) {}

    // Metrics come first because the bitmap and encoding readers check against the glyph count
    // they set, and bitmap sizes come from each glyph's metrics.
    std::shared_ptr<const PcfFont> read()
    {
        auto font = std::make_shared<PcfFont>();
        // The reader fills the font through this pointer; on failure the shared pointer is dropped
        // with it.
        m_font = font.get();
        if (m_bytes.size() < 8 || m_bytes[0] != 1 || m_bytes[1] != 'f' || m_bytes[2] != 'c' || m_bytes[3] != 'p')
            return nullptr;
        size_t at = 4;
        // The count and table entries are always least significant byte first.
        uint32_t count = u32(at, false);
        if (!m_ok || count > kMaxTables)
            return nullptr;
        for (uint32_t i = 0; i < count; ++i) {
            // Braced initialisation evaluates left to right, so the four words are read in file
            // order: type, format, size, offset.
            Table t{u32(at, false), u32(at, false), u32(at, false), u32(at, false)};
            m_tables.push_back(t);
        }
        if (!m_ok || !readMetrics(kMetrics) || !readBitmaps() || !readEncodings() || !readAccelerators())
            return nullptr;
        return font;
    }

private:
    struct Table {
        uint32_t type, format, size, offset;
    };

    // The first table of a type wins.
    const Table *table(uint32_t type) const
    {
        for (const Table &t : m_tables)
            if (t.type == type)
                return &t;
        return nullptr;
    }

    uint32_t u32(size_t &at, bool msb)
    {
        // Reads past the end give 0 and clear m_ok for good, so callers test m_ok once after a
        // batch of reads.
        if (at + 4 > m_bytes.size()) {
            m_ok = false;
            return 0;
        }
        const uint8_t *p = m_bytes.data() + at;
        at += 4;
        return msb ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                   : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    uint16_t u16(size_t &at, bool msb)
    {
        if (at + 2 > m_bytes.size()) {
            m_ok = false;
            return 0;
        }
        const uint8_t *p = m_bytes.data() + at;
        at += 2;
        return uint16_t(msb ? p[0] << 8 | p[1] : p[1] << 8 | p[0]);
    }
    uint8_t u8(size_t &at)
    {
        if (at + 1 > m_bytes.size()) {
            m_ok = false;
            return 0;
        }
        return m_bytes[at++];
    }

    // Opens a table: its format word (always least significant byte first) and the byte order it gives.
    bool open(const Table *t, size_t *at, uint32_t *format, bool *msb)
    {
        // The size test subtracts rather than adding offset and size, which could wrap.
        if (!t || t->offset > m_bytes.size() || t->size > m_bytes.size() - t->offset)
            return false;
        *at = t->offset;
        *format = u32(*at, false);
        *msb = (*format & kByteMsbFirst) != 0;
        return m_ok;
    }

    XCharStruct metric(size_t &at, bool msb, bool compressed)
    {
        XCharStruct m;
        if (compressed) {
            // Compressed fields are a byte biased by 0x80: 0x85 is 5, 0x7e is -2.
            m.lbearing = short(u8(at) - 0x80);
            m.rbearing = short(u8(at) - 0x80);
            m.width = short(u8(at) - 0x80);
            m.ascent = short(u8(at) - 0x80);
            m.descent = short(u8(at) - 0x80);
        } else {
            // Full fields are 16-bit two's complement: 0xfffe is -2.
            m.lbearing = short(u16(at, msb));
            m.rbearing = short(u16(at, msb));
            m.width = short(u16(at, msb));
            m.ascent = short(u16(at, msb));
            m.descent = short(u16(at, msb));
            u16(at, msb); // attributes
        }
        return m;
    }

    // The glyphs' metrics, and their ink metrics where the file has them apart (fonts whose bitmaps fill
    // whole character cells): the server reports those.
    bool readMetrics(uint32_t type)
    {
        size_t at;
        uint32_t format;
        bool msb;
        if (!open(table(type), &at, &format, &msb))
            return type == kInkMetrics;
        bool compressed = (format & kCompressedMetrics) != 0;
        uint32_t count = compressed ? u16(at, msb) : u32(at, msb);
        // At most 0xffff glyphs, and an ink table must list exactly as many as the metrics table.
        if (!m_ok || count > 0xffff || (type == kInkMetrics && count != m_font->m_glyphs.size()))
            return false;
        m_font->m_glyphs.resize(count);
        for (PcfFont::Glyph &g : m_font->m_glyphs) {
            XCharStruct m = metric(at, msb, compressed);
            if (type == kMetrics) {
                // Negative width or height is refused, since readBitmaps sizes rows from them.
                if (m.rbearing < m.lbearing || m.ascent + m.descent < 0)
                    return false;
                // Ink starts as the metrics, replaced when an ink table follows.
                g.metrics = g.ink = m;
            } else {
                g.ink = m;
            }
        }
        // The ink pass does not recurse, so the ink table is read once.
        return m_ok && (type == kInkMetrics || readMetrics(kInkMetrics));
    }

    // Each glyph's rows, converted to bytes of most-significant-bit-first pixels without padding.
    bool readBitmaps()
    {
        size_t at;
        uint32_t format;
        bool msb;
        if (!open(table(kBitmaps), &at, &format, &msb))
            return false;
        uint32_t count = u32(at, msb);
        if (!m_ok || count != m_font->m_glyphs.size())
            return false;
        std::vector<uint32_t> offsets(count);
        for (uint32_t &o : offsets)
            o = u32(at, msb);
        // Four bitmap data sizes, one per padding; the one for this file's padding is used.
        uint32_t sizes[4];
        for (uint32_t &s : sizes)
            s = u32(at, msb);
        const size_t data = at;
        // Both fields are powers of two in bytes: padding bits 2 give pad 4.
        const uint32_t pad = 1u << (format & kGlyphPadMask), unit = 1u << ((format & kScanUnitMask) >> 4);
        const bool bitMsb = (format & kBitMsbFirst) != 0;
        if (!m_ok || sizes[format & kGlyphPadMask] > m_bytes.size() - data || unit > pad)
            return false;
        const uint8_t *base = m_bytes.data() + data;
        const size_t available = sizes[format & kGlyphPadMask];
        for (uint32_t i = 0; i < count; ++i) {
            PcfFont::Glyph &g = m_font->m_glyphs[i];
            const int width = g.metrics.rbearing - g.metrics.lbearing;
            const int height = g.metrics.ascent + g.metrics.descent;
            // Source rows are padded to pad bytes: width 10 with pad 4 gives (10 + 31) / 32 * 4 =
            // 4 bytes.
            const size_t stride = (size_t(width) + pad * 8 - 1) / (pad * 8) * pad;
            // The output row length comes from PcfFont::rowBytes.
            const size_t row = size_t(PcfFont::rowBytes(g));
            // Each glyph's rows must lie inside the data before any byte is read.
            if (offsets[i] > available || stride * size_t(height) > available - offsets[i])
                return false;
            // g.bitmap is the offset of the glyph's first byte in m_bits, where the glyphs follow
            // one another.
            g.bitmap = uint32_t(m_font->m_bits.size());
            for (int y = 0; y < height; ++y) {
                const uint8_t *src = base + offsets[i] + size_t(y) * stride;
                for (size_t b = 0; b < row; ++b) {
                    // Bytes within a scan unit are swapped when byte and bit order differ.
                    size_t k = b;
                    if (unit > 1 && msb != bitMsb)
                        k = b - b % unit + (unit - 1 - b % unit);
                    uint8_t v = src[k];
                    // Least-significant-bit-first bytes are mirrored into the
                    // most-significant-bit-first output.
                    if (!bitMsb)
                        v = reverse(v);
                    m_font->m_bits.push_back(v);
                }
            }
        }
        return true;
    }

    // Swaps nibbles, then bit pairs, then single bits: 0x01 becomes 0x80.
    static uint8_t reverse(uint8_t v)
    {
        v = uint8_t((v & 0xf0) >> 4 | (v & 0x0f) << 4);
        v = uint8_t((v & 0xcc) >> 2 | (v & 0x33) << 2);
        return uint8_t((v & 0xaa) >> 1 | (v & 0x55) << 1);
    }

    bool readEncodings()
    {
        size_t at;
        uint32_t format;
        bool msb;
        if (!open(table(kEncodings), &at, &format, &msb))
            return false;
        PcfFont &f = *m_font;
        // Two ranges and the default character, each 16 bits.
        f.m_minChar = u16(at, msb);
        f.m_maxChar = u16(at, msb);
        f.m_minByte1 = u16(at, msb);
        f.m_maxByte1 = u16(at, msb);
        f.m_defaultChar = u16(at, msb);
        if (!m_ok || f.m_minChar > f.m_maxChar || f.m_maxChar > 0xff || f.m_minByte1 > f.m_maxByte1
            || f.m_maxByte1 > 0xff)
            return false;
        // One entry per combination of the two ranges: 0x20..0x7e with a single byte1 value gives
        // 95.
        size_t n = size_t(f.m_maxChar - f.m_minChar + 1) * (f.m_maxByte1 - f.m_minByte1 + 1);
        f.m_encoding.resize(n);
        f.m_allCharsExist = true;
        for (uint16_t &index : f.m_encoding) {
            index = u16(at, msb);
            // Indexes past the glyphs count as missing.
            if (index != PcfFont::kNoGlyph && index >= f.m_glyphs.size())
                index = PcfFont::kNoGlyph;
            if (index == PcfFont::kNoGlyph)
                f.m_allCharsExist = false;
        }
        return m_ok;
    }

    bool readAccelerators()
    {
        size_t at;
        uint32_t format;
        bool msb;
        // The BDF accelerator table is preferred; the plain one is the fallback.
        if (!open(table(kBdfAccelerators), &at, &format, &msb) && !open(table(kAccelerators), &at, &format, &msb))
            return false;
        at += 8; // the flags: no overlap, constant metrics, terminal font, ..., draw direction, padding
        PcfFont &f = *m_font;
        // Signed, read as 32-bit two's complement.
        f.m_ascent = int32_t(u32(at, msb));
        f.m_descent = int32_t(u32(at, msb));
        u32(at, msb); // max overlap
        f.m_minBounds = metric(at, msb, false);
        f.m_maxBounds = metric(at, msb, false);
        // When this bit is set, a second pair of bounds follows and replaces the first.
        if (format & kAcceleratorsWithInkBounds) {
            f.m_minBounds = metric(at, msb, false);
            f.m_maxBounds = metric(at, msb, false);
        }
        return m_ok;
    }

    const std::vector<uint8_t> &m_bytes;
    std::vector<Table> m_tables;
    PcfFont *m_font = nullptr;
    bool m_ok = true;
};

std::shared_ptr<const PcfFont> PcfFont::parse(const std::vector<uint8_t> &bytes)
{
    // The temporary reader lives until read returns, so its references stay valid.
    return PcfReader(bytes).read();
}

std::shared_ptr<const PcfFont> PcfFont::load(const std::string &path)
{
    // gzopen reads plain files as they are, and compressed ones uncompressed.
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    int n;
    // Core fonts are at most a few megabytes; a larger file is not one.
    constexpr size_t kMaxSize = 64u << 20;
    // The size test comes before each append, so the buffer can pass kMaxSize by up to one chunk
    // before the loop stops.
    while ((n = gzread(file, buffer, sizeof buffer)) > 0 && bytes.size() < kMaxSize)
        bytes.insert(bytes.end(), buffer, buffer + n);
    gzclose(file);
    // A negative count is a read error; reaching kMaxSize rejects the file rather than parsing a
    // truncated one.
    if (n < 0 || bytes.size() >= kMaxSize)
        return nullptr;
    return parse(bytes);
}
