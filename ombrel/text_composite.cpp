// Glyph coverage composited into device pixels. Both paths mix a pixel with the same arithmetic, so the
// plain path paints exactly what the general one would in the plain case.
#include "ombrel/font_private.h"

#include "platform/FontFace.h"
#include "platform/GraphicsContext.h"

#include <QRect>
#include <QRegion>

#include <cmath>

namespace {

using BlendMode = GraphicsContext::BlendMode;

// round(x / 255) for x in 0..255 * 255.
inline uint32_t div255(uint32_t x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// dst moved towards src by coverage a (0..255), per channel; the result is opaque.
inline uint32_t mix(uint32_t dst, uint32_t src, uint32_t a)
{
    uint32_t ia = 255 - a;
    uint32_t r = div255(((src >> 16) & 0xff) * a + ((dst >> 16) & 0xff) * ia);
    uint32_t g = div255(((src >> 8) & 0xff) * a + ((dst >> 8) & 0xff) * ia);
    uint32_t b = div255((src & 0xff) * a + (dst & 0xff) * ia);
    return 0xff000000u | r << 16 | g << 8 | b;
}

struct PlacedGlyph {
    const FontFace::GlyphMask *mask;
    QRect rect;  // device pixels the mask covers
};

// Calls f for each glyph of the run that has ink. Bytes outside 32..255 draw as 'M', as they measure.
template <typename F>
void for_each_glyph(const TextRun &run, bool antialiased, F f)
{
    double pen = run.x;
    for (int i = 0; i < run.n; ++i) {
        auto c = (unsigned char)run.s[i];
        if (c < FontFace::firstCharacter)
            c = 'M';
        const FontFace::GlyphMask &mask = run.face->latin1Mask(c, antialiased);
        if (mask.coverage) {
            int origin = int(std::lround(pen));
            f(PlacedGlyph{&mask, QRect(origin + mask.left, run.y + mask.top, mask.width, mask.height)});
        }
        pen += run.face->latin1Glyph(c).advance;
    }
}

inline const uint8_t *coverage_at(const PlacedGlyph &g, int column, int row)
{
    return g.mask->coverage + (row - g.rect.top()) * g.mask->width + (column - g.rect.left());
}

} // namespace

void composite_text_plain(GraphicsContext *cgc, const TextRun &run, uint32_t argb, bool antialiased)
{
    const QRect bounds(0, 0, cgc->width(), cgc->height());
    uchar *pixels = cgc->pixels();
    const qsizetype stride = cgc->bytesPerLine();
    argb |= 0xff000000u;
    for_each_glyph(run, antialiased, [&](const PlacedGlyph &g) {
        QRect area = g.rect & bounds;
        for (int row = area.top(); row <= area.bottom(); ++row) {
            auto *dst = reinterpret_cast<uint32_t *>(pixels + row * stride) + area.left();
            const uint8_t *cov = coverage_at(g, area.left(), row);
            for (int i = 0, w = area.width(); i < w; ++i) {
                uint32_t a = cov[i];
                if (a == 255)
                    dst[i] = argb;
                else if (a)
                    dst[i] = mix(dst[i], argb, a);
            }
        }
    });
}

void composite_text(GraphicsContext *cgc, const TextRun &run)
{
    const QRect bounds(0, 0, cgc->width(), cgc->height());
    const QRgb color = cgc->fillColor().rgba();
    const uint32_t alpha = qAlpha(color);
    const BlendMode mode = cgc->blendMode();
    const bool clipped = cgc->hasClip();
    const QRegion clip = cgc->clipRegion();
    uchar *pixels = cgc->pixels();
    const qsizetype stride = cgc->bytesPerLine();

    auto paint = [&](const PlacedGlyph &g, const QRect &area) {
        for (int row = area.top(); row <= area.bottom(); ++row) {
            auto *dst = reinterpret_cast<uint32_t *>(pixels + row * stride) + area.left();
            const uint8_t *cov = coverage_at(g, area.left(), row);
            for (int i = 0, w = area.width(); i < w; ++i) {
                uint32_t a = alpha == 255 ? cov[i] : div255(cov[i] * alpha);
                if (a)
                    dst[i] = mix(dst[i], GraphicsContext::blendPixel(dst[i], color, mode), a);
            }
        }
    };
    for_each_glyph(run, cgc->shouldAntialias(), [&](const PlacedGlyph &g) {
        QRect area = g.rect & bounds;
        if (!clipped) {
            paint(g, area);
            return;
        }
        for (const QRect &piece : clip.intersected(area))
            paint(g, piece);
    });
}
