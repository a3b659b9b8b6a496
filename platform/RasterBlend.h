#pragma once

#include "platform/GraphicsContext.h"

#include <cstdint>
#include <type_traits>

// Per-pixel painting for the rasterizers' inner loops, with the blend mode fixed at compile time so
// that no loop asks for it pixel by pixel.
namespace RasterBlend {

using Mode = GraphicsContext::BlendMode;

// The opaque color a pixel takes when fully covered.
template <Mode M>
inline uint32_t painted(uint32_t dst, uint32_t argb)
{
    if constexpr (M == Mode::Normal)
        return argb;
    else
        return GraphicsContext::blendPixel(dst, argb, M);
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
