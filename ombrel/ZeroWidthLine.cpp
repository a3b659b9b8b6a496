// Zero-width lines.
#include "ombrel/ZeroWidthLine.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

// Octants as the server numbers them, and which of them resolve a tie towards the major axis only.
constexpr int kXDecreasing = 4, kYDecreasing = 2, kYMajor = 1;
constexpr unsigned kZeroLineBias = 0;

int64_t floorDiv(int64_t a, int64_t b) // b > 0
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int64_t ceilDiv(int64_t a, int64_t b) // b > 0
{
    return -floorDiv(-a, b);
}

// Emits pixels of one row or column run by run, splitting where the dash changes.
class Emitter {
public:
    Emitter(const LineSpans &out, long dashPosition) : m_out(out)
    {
        if (out.dash)
            m_walker.emplace(*out.dash, dashPosition);
    }
    // Pixels x .. x + n - 1 of row y, walked from x upwards or from x + n - 1 downwards.
    void run(int y, int x, int n, bool backwards)
    {
        if (!m_walker) {
            m_out.on->add(y, x, n);
            return;
        }
        while (n > 0) {
            const int part = std::min(n, m_walker->remaining());
            SpanList *list = m_walker->even() ? m_out.on : m_out.off;
            if (list)
                list->add(y, backwards ? x + n - part : x, part);
            if (!backwards)
                x += part;
            n -= part;
            m_walker->advance(part);
        }
    }

private:
    const LineSpans &m_out;
    std::optional<DashWalker> m_walker;
};

} // namespace

long zeroWidthSegment(const LineSpans &out, const SpanClip &clip, int x1, int y1, int x2, int y2, bool drawLast,
                      long dashPosition)
{
    int64_t adx = int64_t(x2) - x1, ady = int64_t(y2) - y1;
    int sx = 1, sy = 1, octant = 0;
    if (adx < 0)
        adx = -adx, sx = -1, octant |= kXDecreasing;
    if (ady < 0)
        ady = -ady, sy = -1, octant |= kYDecreasing;
    const bool xMajor = adx > ady;
    if (!xMajor)
        octant |= kYMajor;
    const int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    const int64_t length = major + (drawLast ? 1 : 0);
    if (length == 0)
        return 0;
    if (major == 0) {
        if (clip.contains(x1, y1))
            Emitter(out, dashPosition).run(y1, x1, 1, false);
        return length;
    }
    const int b = (kZeroLineBias >> octant) & 1;
    // Pixel k lies at major a1 + sa k, minor c1 + sc m(k), m(k) = floor((2 minor k + major - b) / (2 major)).
    const int64_t a1 = xMajor ? x1 : y1, c1 = xMajor ? y1 : x1;
    const int sa = xMajor ? sx : sy, sc = xMajor ? sy : sx;
    const int64_t aLo = xMajor ? clip.left : clip.top, aHi = (xMajor ? clip.right : clip.bottom) - 1;
    const int64_t cLo = xMajor ? clip.top : clip.left, cHi = (xMajor ? clip.bottom : clip.right) - 1;
    int64_t kFrom = std::max<int64_t>(0, sa > 0 ? aLo - a1 : a1 - aHi);
    int64_t kTo = std::min<int64_t>(length - 1, sa > 0 ? aHi - a1 : a1 - aLo);
    const int64_t mLo = sc > 0 ? cLo - c1 : c1 - cHi, mHi = sc > 0 ? cHi - c1 : c1 - cLo;
    if (minor == 0) {
        if (mLo > 0 || mHi < 0)
            return length;
    } else {
        kFrom = std::max(kFrom, ceilDiv(2 * major * mLo - major + b, 2 * minor));
        kTo = std::min(kTo, floorDiv(2 * major * (mHi + 1) - major + b - 1, 2 * minor));
    }
    if (kFrom > kTo)
        return length;
    const int64_t twoMajor = 2 * major, twoMinor = 2 * minor;
    const int64_t n = twoMinor * kFrom + major - b;
    int64_t m = floorDiv(n, twoMajor), r = n - m * twoMajor;
    Emitter emit(out, dashPosition + long(kFrom));
    int a = int(a1 + sa * kFrom), c = int(c1 + sc * m);
    int64_t count = kTo - kFrom + 1;
    if (xMajor) {
        // Runs along rows: each ends where the error term steps to the next row. After the first row the
        // error is below twoMinor, so each run is the whole quotient or one more.
        const int64_t whole = twoMinor == 0 ? count : twoMajor / twoMinor;
        bool first = true;
        while (count > 0) {
            // Pixels left in this row: steps until r + twoMinor * steps reaches twoMajor.
            int64_t inRow;
            if (twoMinor == 0) {
                inRow = count;
            } else if (first) {
                inRow = (twoMajor - r + twoMinor - 1) / twoMinor;
                first = false;
            } else {
                inRow = whole;
                if (r + twoMinor * inRow < twoMajor)
                    inRow++;
            }
            inRow = std::min(inRow, count);
            emit.run(c, sa > 0 ? a : a - int(inRow) + 1, int(inRow), sa < 0);
            a += sa * int(inRow);
            count -= inRow;
            r += twoMinor * inRow - twoMajor;
            c += sc;
        }
    } else {
        for (; count > 0; count--) {
            emit.run(a, c, 1, false);
            a += sa;
            r += twoMinor;
            if (r >= twoMajor)
                r -= twoMajor, c += sc;
        }
    }
    return length;
}

void zeroWidthPolyline(const LineSpans &out, const SpanClip &clip, const LinePoint *points, int count, bool capNotLast)
{
    if (count < 2)
        return; // a single point is no line
    long dashPosition = out.dash ? out.dash->offset : 0;
    for (int i = 0; i + 1 < count; i++) {
        const LinePoint &p = points[i], &q = points[i + 1];
        dashPosition += zeroWidthSegment(out, clip, p.x, p.y, q.x, q.y, false, dashPosition);
        if (out.flush)
            out.flush();
    }
    // The server leaves out the last point of a solid figure that closes, unless that end was clipped.
    const LinePoint &last = points[count - 1], &before = points[count - 2];
    const bool clipped = !clip.contains(last.x, last.y) || !clip.contains(before.x, before.y);
    if (!capNotLast && (out.dash || clipped || last != points[0]))
        zeroWidthSegment(out, clip, last.x, last.y, last.x, last.y, true, dashPosition);
}
