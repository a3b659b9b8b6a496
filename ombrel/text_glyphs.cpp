// The glyph cache text drawing composites from.
#include "ombrel/font_private.h"

#include "platform/FontFace.h"

#include <algorithm>

namespace {

// Where pixel i of a group of eight goes.
constexpr int kEightOrder[8] = {0, 1, 4, 5, 2, 3, 6, 7};

} // namespace

TextGlyphs::TextGlyphs(std::shared_ptr<FontFace> face) : m_face(std::move(face)) {}

TextGlyphs::~TextGlyphs() = default;

const TextGlyphs::Glyph &TextGlyphs::make(Slot &slot, int i, bool antialiased)
{
    auto c = (unsigned char)(i + FontFace::firstCharacter);
    const FontFace::GlyphMask &mask = m_face->latin1Mask(c, antialiased);
    size_t count = size_t(mask.stride) * size_t(mask.height);
    slot.weights.resize(count * 4);
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.stride; ++x) {
            int group = x & ~7, in = x - group;
            bool whole = group + 8 <= mask.stride;
            int place = whole ? group + kEightOrder[in] : x;
            uint16_t w = uint16_t(2 * text_weight(mask.coverage[y * mask.stride + x]));
            std::fill_n(slot.weights.data() + 4 * (size_t(y) * mask.stride + place), 4, w);
        }
    }
    slot.glyph = {mask.left,     mask.top,
                  mask.width,    mask.height,
                  mask.stride,   mask.coverage,
                  count ? slot.weights.data() : nullptr, m_face->latin1Glyph(c).advance};
    slot.made = true;
    return slot.glyph;
}
