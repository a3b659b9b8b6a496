#pragma once

#include "platform/GraphicsContext.h"

#include <cstdint>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Per-pixel painting for the rasterizers' inner loops, with the blend mode fixed at compile time so
// that no loop asks for it pixel by pixel.
namespace RasterBlend {

using Mode = GraphicsContext::BlendMode;

#if defined(__SSE2__)
// Four pixels' painted colors; opaque.
template <Mode M>
inline __m128i paintedFour(__m128i dst, __m128i color)
{
    if constexpr (M == Mode::Normal)
        return color;
    else if constexpr (M == Mode::Darken)
        return _mm_min_epu8(dst, color);
    else if constexpr (M == Mode::Lighten)
        return _mm_max_epu8(dst, color);
    else
        return _mm_or_si128(_mm_or_si128(_mm_subs_epu8(dst, color), _mm_subs_epu8(color, dst)),
                            _mm_set1_epi32(int(0xff000000u)));
}
#endif

// The opaque color a pixel takes when fully covered; the blends work on all channels at once.
template <Mode M>
inline uint32_t painted(uint32_t dst, uint32_t argb)
{
    if constexpr (M == Mode::Normal) {
        return argb;
    } else {
#if defined(__SSE2__)
        const __m128i r = paintedFour<M>(_mm_cvtsi32_si128(int(dst)), _mm_cvtsi32_si128(int(argb)));
        return uint32_t(_mm_cvtsi128_si32(r)) | 0xff000000u;
#else
        return GraphicsContext::blendPixel(dst, argb, M);
#endif
    }
}

// The three channels spread 16 bits apart (blue, red, green from the bottom), so one multiply
// weighs them all without carries between them.
inline uint64_t spread(uint32_t p)
{
    return (p & 0x00ff00ffu) | (uint64_t(p & 0x0000ff00u) << 24);
}

// dst moved towards src by weight / 256 (0 keeps dst, 256 gives src); the result is opaque.
inline uint32_t mix(uint32_t dst, uint32_t src, uint32_t weight)
{
    const uint64_t m = ((spread(dst) * (256 - weight) + spread(src) * weight) >> 8) & 0x000000ff00ff00ffull;
    return 0xff000000u | uint32_t(m) | uint32_t(m >> 24);
}

// A pixel covered by weight / 256 of the painted color; weight in [0, 256].
template <Mode M>
inline void cover(uint32_t *pixel, uint32_t argb, uint32_t weight)
{
    *pixel = mix(*pixel, painted<M>(*pixel, argb), weight);
}

#if defined(__SSE2__)
// Four opaque pixels moved towards their painted colors by 16-bit weights in [0, 256], one per
// channel: low holds those of pixels 0 and 1, high those of pixels 2 and 3.
template <Mode M>
inline __m128i coverFour(__m128i dst, __m128i color, __m128i low, __m128i high)
{
    const __m128i zero = _mm_setzero_si128(), whole = _mm_set1_epi16(256);
    const __m128i paint = paintedFour<M>(dst, color);
    const __m128i mixedLow = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), _mm_sub_epi16(whole, low)),
                                           _mm_mullo_epi16(_mm_unpacklo_epi8(paint, zero), low));
    const __m128i mixedHigh = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), _mm_sub_epi16(whole, high)),
                                            _mm_mullo_epi16(_mm_unpackhi_epi8(paint, zero), high));
    return _mm_packus_epi16(_mm_srli_epi16(mixedLow, 8), _mm_srli_epi16(mixedHigh, 8));
}
#endif

// Calls f with the blend mode as a compile-time constant.
template <typename F>
inline void withMode(Mode mode, F &&f)
{
    switch (mode) {
    case Mode::Normal:
        f(std::integral_constant<Mode, Mode::Normal>());
        break;
    case Mode::Darken:
        f(std::integral_constant<Mode, Mode::Darken>());
        break;
    case Mode::Lighten:
        f(std::integral_constant<Mode, Mode::Lighten>());
        break;
    case Mode::Difference:
        f(std::integral_constant<Mode, Mode::Difference>());
        break;
    }
}

} // namespace RasterBlend
