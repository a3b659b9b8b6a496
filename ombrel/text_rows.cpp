// Glyph rows mixed towards an opaque color, four or eight pixels at a time.
#include "ombrel/font_private.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace {

// Four pixels in 16-bit lanes, weights of pixels 0 1 and 2 3 from w01 and w23: ((s - d) * 128 * 2w) >> 16
// is ((s - d) * w) >> 8, as text_mix computes it. Zero weights leave a pixel as it is, so row padding
// needs no test.
inline void mix_four(uint32_t *dst, const uint16_t *w01_at, const uint16_t *w23_at, __m128i source)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i w01 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(w01_at));
    __m128i w23 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(w23_at));
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(dst));
    __m128i d01 = _mm_unpacklo_epi8(d, zero), d23 = _mm_unpackhi_epi8(d, zero);
    d01 = _mm_add_epi16(d01, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(source, d01), 7), w01));
    d23 = _mm_add_epi16(d23, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(source, d23), 7), w23));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), _mm_packus_epi16(d01, d23));
}

void mix_rows_sse2(const TextRowJob *jobs, int count, uint32_t argb)
{
    const __m128i source = _mm_unpacklo_epi8(_mm_set1_epi32(int(argb)), _mm_setzero_si128());
    for (const TextRowJob *job = jobs; job != jobs + count; ++job) {
        uint32_t *dst = job->dst;
        const uint16_t *w = job->weights;
        int i = 0;
        for (; i + 8 <= job->stride; i += 8, w += 32) {
            mix_four(dst + i, w, w + 16, source);
            mix_four(dst + i + 4, w + 8, w + 24, source);
        }
        if (i < job->stride)
            mix_four(dst + i, w, w + 8, source);
    }
}

// Eight pixels at a time. The 256-bit unpacks work within 128-bit halves: they take pixels 0 1 and 4 5,
// then 2 3 and 6 7, which is the order the weights are stored in; packing puts the pixels back in order.
__attribute__((target("avx2"))) void mix_rows_avx2(const TextRowJob *jobs, int count, uint32_t argb)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i source = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(argb)), zero);
    for (const TextRowJob *job = jobs; job != jobs + count; ++job) {
        uint32_t *dst = job->dst;
        const uint16_t *w = job->weights;
        int i = 0;
        for (; i + 8 <= job->stride; i += 8, w += 32) {
            __m256i w0145 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(w));
            __m256i w2367 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(w + 16));
            __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(dst + i));
            __m256i d0145 = _mm256_unpacklo_epi8(d, zero), d2367 = _mm256_unpackhi_epi8(d, zero);
            d0145 = _mm256_add_epi16(
                d0145, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(source, d0145), 7), w0145));
            d2367 = _mm256_add_epi16(
                d2367, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(source, d2367), 7), w2367));
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i), _mm256_packus_epi16(d0145, d2367));
        }
        if (i < job->stride)
            mix_four(dst + i, w, w + 8, _mm256_castsi256_si128(source));
    }
}

} // namespace

void mix_text_rows(const TextRowJob *jobs, int count, uint32_t argb)
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        mix_rows_avx2(jobs, count, argb);
    else
        mix_rows_sse2(jobs, count, argb);
}

#else

void mix_text_rows(const TextRowJob *jobs, int count, uint32_t argb)
{
    static constexpr int order[8] = {0, 1, 4, 5, 2, 3, 6, 7};
    for (const TextRowJob *job = jobs; job != jobs + count; ++job) {
        for (int i = 0; i < job->stride; ++i) {
            int group = i & ~7;
            int place = group + 8 <= job->stride ? group + order[i - group] : i;
            job->dst[i] = text_mix(job->dst[i], argb, job->weights[4 * place] / 2);
        }
    }
}

#endif
