#pragma once

// Walking a GC's dash pattern along a line: which dash a position falls in, and how far it reaches.

#include <cstddef>
#include <vector>

struct DashPattern {
    std::vector<unsigned char> dashes; // lengths in pixels, none zero; an odd count repeats doubled
    int offset = 0;
    bool doubleDash = false; // LineDoubleDash: the odd dashes are painted too, in the background
    int period() const;
};

// The dash state at one position along a line, stepped a pixel (or a length) at a time.
class DashWalker {
public:
    DashWalker(const DashPattern &pattern, long position);
    bool even() const { return m_even; }
    // Pixels left in the current dash, counting the current one.
    int remaining() const { return m_remaining; }
    void step()
    {
        if (--m_remaining == 0)
            next();
    }
    // Moves on by n pixels, n at most remaining().
    void advance(int n)
    {
        m_remaining -= n;
        if (m_remaining == 0)
            next();
    }

private:
    void next();
    const std::vector<unsigned char> &m_dashes;
    size_t m_index = 0;
    int m_remaining = 0;
    bool m_even = true;
};
