// The glyph cache text drawing composites from.
#include "ombrel/font_private.h"

#include "platform/FontFace.h"

TextGlyphs::TextGlyphs(std::shared_ptr<FontFace> face) : m_face(std::move(face)) {}

TextGlyphs::~TextGlyphs() = default;

// Builds a glyph the first time it is asked for and caches it in one slot per smoothing mode and
// character. Bytes below FontFace::firstCharacter are drawn as 'M'. Each weight is twice
// text_weight, since the mixers halve it again. A mask with no pixels gets null weights, which the
// plain path skips. m_ready is keyed by the byte as given, so a later lookup of that byte finds
// the slot directly.
const TextGlyphs::Glyph &TextGlyphs::make(unsigned char byte, bool antialiased)
{
    auto c = (unsigned char)(byte < FontFace::firstCharacter ? 'M' : byte);
    Slot &slot = m_slots[antialiased ? 1 : 0][c - FontFace::firstCharacter];
    if (!slot.made) {
        const FontFace::GlyphMask &mask = m_face->latin1Mask(c, antialiased);
        size_t count = size_t(mask.stride) * size_t(mask.height);
        slot.weights.resize(count);
        for (size_t k = 0; k < count; ++k)
            slot.weights[k] = uint16_t(2 * text_weight(mask.coverage[k]));
        slot.glyph = {mask.left,     mask.top,
                      mask.width,    mask.height,
                      mask.stride,   mask.coverage,
                      count ? slot.weights.data() : nullptr, m_face->latin1Glyph(c).advance};
        slot.made = true;
    }
    m_ready[antialiased ? 1 : 0][byte] = &slot.glyph;
    return slot.glyph;
}
