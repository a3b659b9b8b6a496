#pragma once

// Wide lines as X defines them: each segment a rectangle of the line's width centred on it, the pixels
// whose centres lie inside, caps at the ends and joins where segments meet.

#include "ombrel/ZeroWidthLine.h"

struct WideLineStyle {
    int width;
    int cap;  // CapNotLast (drawn as CapButt), CapButt, CapRound, CapProjecting
    int join; // JoinMiter, JoinRound, JoinBevel
    // Lines one pixel wide under a function that painting a pixel twice does not change (GXcopy and the
    // like): the server then draws their joins its own way, mostly none at all.
    bool easyWidthOne = false;
};

// Whether painting a pixel twice under function gives what painting it once does.
inline bool function_repaints_alike(int function)
{
    return !((function & 0xc) == 0x8 || (function & 0x3) == 0x2);
}

// One connected wide line through points (absolute); a line whose last point is its first closes with
// a join instead of caps. Each list receives the line's pixels once, row by row.
void wideLineSpans(const LineSpans &out, const SpanClip &clip, const WideLineStyle &style, const LinePoint *points,
                   int count);

// The disc of the given diameter centred on (cx, cy).
void fillDiscSpans(SpanList &out, const SpanClip &clip, double cx, double cy, double diameter);
