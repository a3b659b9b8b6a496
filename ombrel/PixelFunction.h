#pragma once

// An X graphics function under a plane mask, on 32-bit pixel words whose alpha byte stays 0xff.
//
// Any of the 16 functions, bit by bit, is d' = (d & a(s)) ^ x(s) with a and x affine in s; folding the plane
// mask in (planes outside it keep d) gives two masks per source pixel, so a solid fill costs one and and one
// xor per pixel.

#include <algorithm>
#include <cstdint>

class PixelFunction {
public:
    // mono: a depth-1 drawable, whose pixels are stored as all planes clear or all set.
    PixelFunction(int function, unsigned long planeMask, bool mono)
    {
        auto bit = [function](int n) { return (function >> n) & 1 ? ~0u : 0u; };
        // f(s, d) for the four combinations: X numbers them f(1,1) = bit 0 ... f(0,0) = bit 3.
        const uint32_t f11 = bit(0), f10 = bit(1), f01 = bit(2), f00 = bit(3);
        m_andWith = f00 ^ f10 ^ f01 ^ f11;
        m_andXor = f00 ^ f01;
        m_xorWith = f00 ^ f10;
        m_xorXor = f00;
        m_planes = mono ? ((planeMask & 1) ? kColorPlanes : 0u) : uint32_t(planeMask) & kColorPlanes;
        m_copies = function == 3 && m_planes == kColorPlanes;
        m_noop = function == 5 || m_planes == 0;
    }

    static constexpr uint32_t kColorPlanes = 0x00ffffffu;
    static constexpr uint32_t kAlpha = 0xff000000u;

    bool copies() const { return m_copies; }
    bool isNoop() const { return m_noop; }

    // The two masks a source pixel s (its colour planes) applies with.
    uint32_t andMask(uint32_t s) const { return ((s & m_andWith) ^ m_andXor) | ~m_planes; }
    uint32_t xorMask(uint32_t s) const { return ((s & m_xorWith) ^ m_xorXor) & m_planes; }

    uint32_t apply(uint32_t d, uint32_t s) const { return (d & andMask(s)) ^ xorMask(s); }

    // n pixels from row, all with source s.
    void fill(uint32_t *row, int n, uint32_t s) const
    {
        if (m_copies) {
            std::fill(row, row + n, (s & kColorPlanes) | kAlpha);
            return;
        }
        const uint32_t a = andMask(s), x = xorMask(s);
        for (int i = 0; i < n; i++)
            row[i] = (row[i] & a) ^ x;
    }

    // n pixels from row, each with its own source pixel.
    void combine(uint32_t *row, const uint32_t *source, int n) const
    {
        if (m_copies) {
            for (int i = 0; i < n; i++)
                row[i] = source[i] | kAlpha;
            return;
        }
        for (int i = 0; i < n; i++)
            row[i] = apply(row[i], source[i]);
    }

private:
    uint32_t m_andWith, m_andXor, m_xorWith, m_xorXor, m_planes;
    bool m_copies, m_noop;
};
