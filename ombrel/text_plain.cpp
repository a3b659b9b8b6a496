// Glyphs in an opaque color over the pixels as they are: the common case of text drawing, done glyph by
// glyph straight from the cached weights, with no per-call allocation or saved state. Mixes with
// RasterBlend::mix's arithmetic, so it paints exactly what the general path paints in this case.
#include "ombrel/font_private.h"

#include "platform/GraphicsContext.h"
#include "platform/RasterBlend.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#define OMBREL_TEXT_X86 1
#include <immintrin.h>
#endif

namespace {

using Glyph = TextGlyphs::Glyph;

// floor(v + 0.5) without a library call; exact wherever the result fits an int.
inline int round_half_up(double v)
{
    v += 0.5;
    int i = int(v);
    return i - (double(i) > v);
}

// A glyph's rows [first, last) mixed pixel by pixel within columns [0, width), for glyphs that are not
// wholly on the surface.
inline void mix_clipped(uint32_t *row, qsizetype pitch, const Glyph &g, int left, int first, int last, int width,
                        uint32_t argb)
{
    const int from = std::max(left, 0), to = std::min(left + g.width, width);
    for (int y = first; y < last; ++y, row += pitch) {
        const uint16_t *w = g.weights + size_t(y) * size_t(g.stride);
        for (int x = from; x < to; ++x)
            if (uint32_t weight = w[x - left])
                row[x] = RasterBlend::mix(row[x], argb, weight / 2);
    }
}

// Every glyph of the run, in order. Mix::rows(dst, pitch, weights, stride, count) mixes `count` whole
// padded rows of a glyph that lies on the surface; padding weighs zero and leaves its pixels alone.
template <typename Mix>
inline void composite_glyphs(const Mix &mix, GraphicsContext *context, const TextRun &run, uint32_t argb,
                             bool antialiased)
{
    const int width = context->width(), height = context->height();
    uint32_t *pixels = reinterpret_cast<uint32_t *>(context->pixels());
    const qsizetype pitch = context->bytesPerLine() / qsizetype(sizeof(uint32_t));
    // Kept in locals: the pixel stores could otherwise alias the run and force reloads.
    TextGlyphs *glyphs = run.glyphs;
    const int baseline = run.y;
    double pen = run.x;
    // The box of the glyphs' masks, for the surface's damage.
    int inkLeft = width, inkTop = height, inkRight = 0, inkBottom = 0;
    for (const char *c = run.s, *end = run.s + run.n; c != end; ++c) {
        const Glyph &g = glyphs->glyph((unsigned char)*c, antialiased);
        const int left = round_half_up(pen) + g.left, top = baseline + g.top;
        pen += g.advance;
        if (!g.weights)
            continue;
        inkLeft = std::min(inkLeft, left), inkRight = std::max(inkRight, left + g.width);
        inkTop = std::min(inkTop, top), inkBottom = std::max(inkBottom, top + g.height);
        if (left >= 0 && left + g.stride <= width && top >= 0 && top + g.height <= height) {
            mix.rows(pixels + top * pitch + left, pitch, g.weights, g.stride, g.height);
            continue;
        }
        const int first = std::max(0, -top), last = std::min(g.height, height - top);
        if (first < last && left < width && left + g.width > 0)
            mix_clipped(pixels + (top + first) * pitch, pitch, g, left, first, last, width, argb);
    }
    context->addDamage(QRect(inkLeft, inkTop, inkRight - inkLeft, inkBottom - inkTop));
}

struct MixPortable {
    uint32_t argb;
    void rows(uint32_t *dst, qsizetype pitch, const uint16_t *w, int stride, int count) const
    {
        for (; count; --count, dst += pitch)
            for (int i = 0; i < stride; ++i, ++w)
                if (*w)
                    dst[i] = RasterBlend::mix(dst[i], argb, uint32_t(*w / 2));
    }
};

#ifdef OMBREL_TEXT_X86

// The vector mixers all work on channels widened to 16 bits: ((s - d) * 128 * 2w) >> 16, a multiply-high,
// is ((s - d) * w) >> 8 as RasterBlend::mix computes it (d + ((s - d) * w) >> 8 rounded down).

// Four pixels, 0 1 in one register and 2 3 in the other.
inline __m128i mix_pair(__m128i d, __m128i source, __m128i w)
{
    return _mm_add_epi16(d, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(source, d), 7), w));
}

inline void mix_four(uint32_t *dst, const uint16_t *weights, __m128i source)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(weights));
    w = _mm_unpacklo_epi16(w, w);
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(dst));
    __m128i d01 = mix_pair(_mm_unpacklo_epi8(d, zero), source, _mm_unpacklo_epi32(w, w));
    __m128i d23 = mix_pair(_mm_unpackhi_epi8(d, zero), source, _mm_unpackhi_epi32(w, w));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), _mm_packus_epi16(d01, d23));
}

struct MixSse2 {
    __m128i source;
    explicit MixSse2(uint32_t argb) : source(_mm_unpacklo_epi8(_mm_set1_epi32(int(argb)), _mm_setzero_si128())) {}

    void rows(uint32_t *dst, qsizetype pitch, const uint16_t *w, int stride, int count) const
    {
        for (; count; --count, dst += pitch)
            for (int i = 0; i < stride; i += 4, w += 4)
                mix_four(dst + i, w, source);
    }
};

#define OMBREL_AVX2 __attribute__((target("avx2")))

// Eight pixels a row in one pass. The 256-bit unpacks work within 128-bit halves and take pixels 0 1 4 5,
// then 2 3 6 7; the weights, loaded into both halves, are shuffled into the same order.
struct MixAvx2 {
    __m256i source, order0145, order2367;

    OMBREL_AVX2 explicit MixAvx2(uint32_t argb)
    {
        source = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(argb)), _mm256_setzero_si256());
        // Byte pairs of the weights of pixels 0 0 0 0 1 1 1 1 | 4 4 4 4 5 5 5 5, and 2 3 | 6 7 likewise.
        order0145 = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3, //
                                     8, 9, 8, 9, 8, 9, 8, 9, 10, 11, 10, 11, 10, 11, 10, 11);
        order2367 = _mm256_add_epi8(order0145, _mm256_set1_epi8(4));
    }

    OMBREL_AVX2 void eight(uint32_t *dst, const uint16_t *weights) const
    {
        const __m256i zero = _mm256_setzero_si256();
        __m256i w = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(weights)));
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(dst));
        __m256i d0145 = _mm256_unpacklo_epi8(d, zero), d2367 = _mm256_unpackhi_epi8(d, zero);
        d0145 = _mm256_add_epi16(d0145, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(source, d0145), 7),
                                                           _mm256_shuffle_epi8(w, order0145)));
        d2367 = _mm256_add_epi16(d2367, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(source, d2367), 7),
                                                           _mm256_shuffle_epi8(w, order2367)));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst), _mm256_packus_epi16(d0145, d2367));
    }

    OMBREL_AVX2 void rows(uint32_t *dst, qsizetype pitch, const uint16_t *w, int stride, int count) const
    {
        // Glyphs of small text are mostly eight pixels wide: that case gets its own loop.
        if (stride == 8) {
            for (; count; --count, dst += pitch, w += 8)
                eight(dst, w);
            return;
        }
        const __m128i half = _mm256_castsi256_si128(source);
        for (; count; --count, dst += pitch) {
            int i = 0;
            for (; i + 8 <= stride; i += 8, w += 8)
                eight(dst + i, w);
            if (i < stride) {
                mix_four(dst + i, w, half);
                w += 4;
            }
        }
    }
};

#define OMBREL_AVX512 __attribute__((target("avx512bw,avx512vl")))

// Word i of a widened group of pixels takes the weight of pixel i / 4.
alignas(64) constexpr uint16_t kSpread[32] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3,
                                               4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7};

// Eight pixels a row, widened and narrowed in order by single instructions. (The zero-masked narrowing
// is the plain one; the unmasked intrinsic trips a false uninitialised-value warning.)
struct MixAvx512 {
    __m512i source, spread;
    __m256i source4, spread4;

    OMBREL_AVX512 explicit MixAvx512(uint32_t argb)
        : source(_mm512_cvtepu8_epi16(_mm256_set1_epi32(int(argb)))), spread(_mm512_load_si512(kSpread)),
          source4(_mm256_cvtepu8_epi16(_mm_set1_epi32(int(argb)))),
          spread4(_mm256_load_si256(reinterpret_cast<const __m256i *>(kSpread)))
    {
    }

    OMBREL_AVX512 void eight(uint32_t *dst, const uint16_t *weights) const
    {
        __m512i w = _mm512_permutexvar_epi16(
            spread, _mm512_maskz_broadcast_i32x4(~__mmask16(0), _mm_loadu_si128(reinterpret_cast<const __m128i *>(weights))));
        __m512i d = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(dst)));
        d = _mm512_add_epi16(d, _mm512_mulhi_epi16(_mm512_slli_epi16(_mm512_sub_epi16(source, d), 7), w));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst), _mm512_maskz_cvtepi16_epi8(~__mmask32(0), d));
    }

    OMBREL_AVX512 void four(uint32_t *dst, const uint16_t *weights) const
    {
        int64_t packed;
        std::memcpy(&packed, weights, sizeof packed);
        __m256i w = _mm256_permutexvar_epi16(spread4, _mm256_set1_epi64x(packed));
        __m256i d = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(dst)));
        d = _mm256_add_epi16(d, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(source4, d), 7), w));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), _mm256_maskz_cvtepi16_epi8(~__mmask16(0), d));
    }

    OMBREL_AVX512 void rows(uint32_t *dst, qsizetype pitch, const uint16_t *w, int stride, int count) const
    {
        if (stride == 8) {
            for (; count; --count, dst += pitch, w += 8)
                eight(dst, w);
            return;
        }
        for (; count; --count, dst += pitch) {
            int i = 0;
            for (; i + 8 <= stride; i += 8, w += 8)
                eight(dst + i, w);
            if (i < stride) {
                four(dst + i, w);
                w += 4;
            }
        }
    }
};

// Flattened so that the glyph loop and the kernels it calls are compiled for the instruction set as one
// piece.
OMBREL_AVX2 __attribute__((flatten)) void composite_avx2(GraphicsContext *context, const TextRun &run, uint32_t argb,
                                                         bool antialiased)
{
    composite_glyphs(MixAvx2(argb), context, run, argb, antialiased);
}

OMBREL_AVX512 __attribute__((flatten)) void composite_avx512(GraphicsContext *context, const TextRun &run,
                                                             uint32_t argb, bool antialiased)
{
    composite_glyphs(MixAvx512(argb), context, run, argb, antialiased);
}

TextMixer widest_mixer()
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl"))
        return TextMixer::Avx512;
    return __builtin_cpu_supports("avx2") ? TextMixer::Avx2 : TextMixer::Sse2;
}

#else

TextMixer widest_mixer()
{
    return TextMixer::Portable;
}

#endif

} // namespace

bool text_mixer_available(TextMixer mixer)
{
    static const TextMixer widest = widest_mixer();
    return int(mixer) <= int(widest);
}

void composite_text_plain_with(TextMixer mixer, GraphicsContext *context, const TextRun &run, uint32_t argb,
                               bool antialiased)
{
    argb |= 0xff000000u;
    switch (mixer) {
#ifdef OMBREL_TEXT_X86
    case TextMixer::Avx512:
        return composite_avx512(context, run, argb, antialiased);
    case TextMixer::Avx2:
        return composite_avx2(context, run, argb, antialiased);
    case TextMixer::Sse2:
        return composite_glyphs(MixSse2(argb), context, run, argb, antialiased);
#endif
    default:
        return composite_glyphs(MixPortable{argb}, context, run, argb, antialiased);
    }
}

void composite_text_plain(GraphicsContext *context, const TextRun &run, uint32_t argb, bool antialiased)
{
    static const TextMixer widest = widest_mixer();
    composite_text_plain_with(widest, context, run, argb, antialiased);
}
