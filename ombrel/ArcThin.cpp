// Zero-width arcs, walked the way an X server walks them: one quadrant with an integer error term, mirrored
// into the other three, each end found on the row or column where it falls.
#include "ombrel/ArcSteps.h"

#include <utility>

using namespace arc_steps;

namespace {

// A point on the walk where the drawing mask changes. x names a column, y a row, and mask is the
// set of quadrants lit from that step on.
struct ZeroArcPoint {
    int x, y, mask;
};

// The coordinates lie far past the walk's columns and rows, so no step matches them, and the mask
// is empty.
constexpr ZeroArcPoint kNoPoint = {65536, 65536, 0};

// The state of a zero-width arc's walk along one quadrant, mirrored into all four; mask bit i lets
// quadrant i (counterclockwise from the top right) be drawn.
struct ZeroArc {
    // These are the integer error terms of the walk. The sign of d chooses a straight step (d < 0)
    // or a diagonal one, and a turning negative marks the octant where the curve changes from flat
    // to steep.
    i64 k1, k3, a, b, d;
    int x, y, dx, dy;
    // xorg is the column origin of quadrants 0 and 3. xorgo is one column further for odd widths,
    // for quadrants 1 and 2. yorg is the top row and yorgo = yorg + height is the bottom row.
    int w, h, xorg, yorg, xorgo, yorgo;
    int initialMask;
    // start and end are the first points met where the mask switches on or off. altstart and
    // altend take their place once they are used.
    ZeroArcPoint start, altstart, end, altend;
};

// Sets the walk up; returns whether the arc is a whole ellipse.
bool zeroArcSetup(const XArc &arc, ZeroArc *info)
{
    const int width = arc.width, height = arc.height;
    const int l = width & 1;
    i64 k1, k3, a, b, d;
    // For circles the terms are scaled so the radius cancels. For example, width 10 gives a 28, b
    // 12, d -3; width 11 gives a 36, b 8, d -12.
    if (width == height) {
        k1 = -8;
        k3 = -16;
        b = 12;
        a = i64(width) * 4 - 12;
        d = 17 - i64(width) * 2;
        if (l) {
            b -= 4;
            a += 4;
            d -= 7;
        }
    } else if (!width || !height) {
        // a starts negative, so the walk's first pass leaves stepping columns at once. At the
        // middle row it instead sets d = -1, so every step is straight.
        k1 = 0;
        k3 = 0;
        a = -height;
        b = 0;
        d = -1;
    } else {
        // For example, width 4 and height 2 give alpha 64, beta 16, k1 32 and k3 160.
        const i64 alpha = i64(width) * width * 4;
        const i64 beta = i64(height) * height * 4;
        k1 = beta << 1;
        k3 = k1 + (alpha << 1);
        b = l ? 0 : -beta;
        a = alpha * height;
        d = b - (a >> 1) - (alpha >> 2);
        if (l)
            d -= beta >> 2;
        a -= b;
        // The first step, where d < 0 always.
        b -= k1;
        a += k1;
        d += b;
        // The octant change, where b < 0 always.
        k1 = -k1;
        k3 = -k3;
        b = -b;
        d = b - a - d;
        a = a - (b << 1);
    }
    info->k1 = k1, info->k3 = k3, info->a = a, info->b = b, info->d = d;
    // The walk begins at the top, stepping columns along the flat part. x counts columns from the
    // centre, and y counts rows down from the top.
    info->dx = 1;
    info->dy = 0;
    // The walk ends at column w (half the width, rounded up) and row h (half the height, rounded
    // down).
    info->w = (width + 1) >> 1;
    info->h = height >> 1;
    info->xorg = arc.x + (width >> 1);
    info->yorg = arc.y;
    info->xorgo = info->xorg + l;
    info->yorgo = info->yorg + height;
    // A 0×0 arc gets an empty mask and no switch points, so it lights nothing.
    if (!width) {
        if (!height) {
            info->x = info->y = 0;
            info->initialMask = 0;
            info->start = info->end = info->altstart = info->altend = kNoPoint;
            return false;
        }
        info->x = 0;
        info->y = 1;
    } else {
        info->x = 1;
        info->y = 0;
    }
    int startAngle, endAngle;
    int angle2 = arc.angle2;
    // angle1 0 with at least a full turn makes both angles 0. This reaches the whole-ellipse
    // return below when width and height are nonzero.
    if (arc.angle1 == 0 && angle2 >= kFullCircle) {
        startAngle = endAngle = 0;
    } else {
        if (angle2 > kFullCircle)
            angle2 = kFullCircle;
        else if (angle2 < -kFullCircle)
            angle2 = -kFullCircle;
        if (angle2 < 0) {
            startAngle = arc.angle1 + angle2;
            endAngle = arc.angle1;
        } else {
            startAngle = arc.angle1;
            endAngle = arc.angle1 + angle2;
        }
        // Both angles are folded into [0, kFullCircle). For example, -5760 becomes 17280, and
        // -23040 becomes 23040, which the next test folds to 0.
        if (startAngle < 0)
            startAngle = kFullCircle - (-startAngle) % kFullCircle;
        if (startAngle >= kFullCircle)
            startAngle = startAngle % kFullCircle;
        if (endAngle < 0)
            endAngle = kFullCircle - (-endAngle) % kFullCircle;
        if (endAngle >= kFullCircle)
            endAngle = endAngle % kFullCircle;
    }
    info->start = info->end = info->altstart = info->altend = kNoPoint;
    if (startAngle == endAngle && arc.angle2 && width && height) {
        info->initialMask = 0xf;
        return true;
    }
    // Where each end falls: on a row (steep octants) or a column (flat ones), counted from the quadrant's
    // start.
    auto endPoint = [&](int angle) {
        ZeroArcPoint p;
        const int seg = angle / kOctant;
        if (!height || (((seg + 1) & 2) && width)) {
            p.x = int(angleCos(angle) * ((width + 1) / 2.0));
            if (p.x < 0)
                p.x = -p.x;
            p.y = -1;
        } else {
            p.y = int(angleSin(angle) * (height / 2.0));
            if (p.y < 0)
                p.y = -p.y;
            p.y = info->h - p.y;
            p.x = 65536;
        }
        return p;
    };
    ZeroArcPoint start = endPoint(startAngle), end = endPoint(endAngle);
    int startseg = startAngle / kOctant, endseg = endAngle / kOctant;
    info->initialMask = 0;
    bool overlap = arc.angle2 && endAngle <= startAngle;
    // Quadrant i covers [i * kQuadrant, (i + 1) * kQuadrant). For example, ends 0 and 6400 set
    // bits 0 and 1.
    for (int i = 0; i <= 3; i++) {
        if (overlap ? ((i * kQuadrant <= endAngle) || ((i + 1) * kQuadrant > startAngle))
                    : ((i * kQuadrant <= endAngle) && ((i + 1) * kQuadrant > startAngle)))
            info->initialMask |= 1 << i;
    }
    start.mask = info->initialMask;
    end.mask = info->initialMask;
    startseg >>= 1;
    endseg >>= 1;
    // overlap now means the arc wraps around within a single quadrant.
    overlap = overlap && endseg == startseg;
    if (start.x != end.x || start.y != end.y || !overlap) {
        // In odd quadrants the walk runs with increasing angle, so meeting the start switches the
        // quadrant on. In even quadrants it runs the other way, so the end switches it on and the
        // start switches it off. Points with larger x or y are met later.
        if (startseg & 1) {
            if (!overlap)
                info->initialMask &= ~(1 << startseg);
            if (start.x > end.x || start.y > end.y)
                end.mask &= ~(1 << startseg);
        } else {
            start.mask &= ~(1 << startseg);
            if (((start.x < end.x || start.y < end.y) ||
                 (start.x == end.x && start.y == end.y && (endseg & 1))) &&
                !overlap)
                end.mask &= ~(1 << startseg);
        }
        if (endseg & 1) {
            end.mask &= ~(1 << endseg);
            if (((start.x > end.x || start.y > end.y) ||
                 (start.x == end.x && start.y == end.y && !(startseg & 1))) &&
                !overlap)
                start.mask &= ~(1 << endseg);
        } else {
            if (!overlap)
                info->initialMask &= ~(1 << endseg);
            if (start.x < end.x || start.y < end.y)
                start.mask &= ~(1 << endseg);
        }
    }
    // Both ends near 45 degrees, one found on a row, the other on a column.
    if (startAngle && ((start.y < 0 && end.y >= 0) || (start.y >= 0 && end.y < 0))) {
        // i is how far the angle lies past a multiple of 45 degrees. Within 64 units (one degree)
        // of one, both ends may fall on the same step.
        int i = (startAngle + kOctant) % kOctant;
        if (i < 64 || i > kOctant - 64) {
            i = (endAngle + kOctant) % kOctant;
            if (i < 64 || i > kOctant - 64) {
                if (start.y < 0) {
                    i = int(angleSin(startAngle) * (height / 2.0));
                    if (i < 0)
                        i = -i;
                    if (info->h - i == end.y)
                        start.mask = end.mask;
                } else {
                    i = int(angleSin(endAngle) * (height / 2.0));
                    if (i < 0)
                        i = -i;
                    if (info->h - i == start.y)
                        end.mask = start.mask;
                }
            }
        }
    }
    // A point that switches its quadrant off acts as an end and one that switches it on acts as a
    // start. Of each pair, the one met first (smaller x or y) is used first.
    if (startseg & 1) {
        info->start = start;
        info->end = kNoPoint;
    } else {
        info->end = start;
        info->start = kNoPoint;
    }
    if (endseg & 1) {
        info->altend = end;
        if (info->altend.x < info->end.x || info->altend.y < info->end.y)
            std::swap(info->altend, info->end);
        info->altstart = kNoPoint;
    } else {
        info->altstart = end;
        if (info->altstart.x < info->start.x || info->altstart.y < info->start.y)
            std::swap(info->altstart, info->start);
        info->altend = kNoPoint;
    }
    // A start on column 0 or row 0 lies at or before the walk's first point, so its mask applies
    // from the outset.
    if (!info->start.x || !info->start.y) {
        info->initialMask = info->start.mask;
        info->start = info->altstart;
    }
    // A 0×1 arc lights only the two pixels drawn before the walk, with bits 1 and 3. The shift
    // gives those bits to arcs covering quadrants 0 or 2. The end then takes column 0 with an
    // empty mask, so nothing more is lit.
    if (!width && height == 1) {
        info->initialMask |= info->end.mask;
        info->initialMask |= info->initialMask << 1;
        info->end.x = 0;
        info->end.mask = 0;
    }
    return false;
}

// Collects points into runs along rows, in the order they come.
class PointRuns {
public:
    explicit PointRuns(SpanList &out) : m_out(out) {}
    // The pending run is written on destruction, so every run reaches out by the time thinArcSpans
    // returns.
    ~PointRuns() { flush(); }
    void add(int x, int y)
    {
        // A point adjacent to the run on either side extends it. Anything else, including a repeat
        // of a pixel already in it, starts a new run, so pixels lit twice appear twice.
        if (m_width && y == m_y) {
            if (x == m_x + m_width) {
                m_width++;
                return;
            }
            if (x == m_x - 1) {
                m_x--;
                m_width++;
                return;
            }
        }
        flush();
        m_x = x, m_y = y, m_width = 1;
    }
    void flush()
    {
        if (m_width)
            m_out.add(m_y, m_x, m_width);
        m_width = 0;
    }

private:
    SpanList &m_out;
    int m_x = 0, m_y = 0, m_width = 0;
};

} // namespace

void thinArcSpans(const XArc &arc, SpanList &out)
{
    ZeroArc info;
    const bool whole = zeroArcSetup(arc, &info);
    int x = info.x, y = info.y, dx = info.dx, dy = info.dy;
    i64 k1 = info.k1, k3 = info.k3, a = info.a, b = info.b, d = info.d;
    int mask = info.initialMask;
    // A run for each quadrant (and octant, for even circles): each follows the curve, so its points meet
    // along the flat parts.
    PointRuns runs[8] = {PointRuns(out), PointRuns(out), PointRuns(out), PointRuns(out),
                         PointRuns(out), PointRuns(out), PointRuns(out), PointRuns(out)};
    auto pixel = [&](int bit, int px, int py) {
        if (mask & (1 << bit))
            runs[bit].add(px, py);
    };
    // The walk starts at x = 1, so for even widths the centre-column pixels at the top and bottom
    // are lit here, by quadrants 1 and 3.
    if (!(arc.width & 1)) {
        pixel(1, info.xorgo, info.yorg);
        pixel(3, info.xorgo, info.yorgo);
    }
    // An end on column 0 or row 0 takes effect before the first step.
    if (!info.end.x || !info.end.y) {
        mask = info.end.mask;
        info.end = info.altend;
    }
    if (whole && arc.width == arc.height && !(arc.width & 1)) {
        // Even circles step by octants, each step lighting its point in all eight; the points where octants
        // meet are lit twice, as the server lights them.
        const int yorgh = info.yorg + info.h, xorghp = info.xorg + info.h, xorghn = info.xorg - info.h;
        for (;;) {
            runs[0].add(info.xorg + x, info.yorg + y);
            runs[1].add(info.xorg - x, info.yorg + y);
            runs[2].add(info.xorg - x, info.yorgo - y);
            runs[3].add(info.xorg + x, info.yorgo - y);
            // The walk stops at the octant change, before mirroring that point.
            if (a < 0)
                break;
            // These points are mirrored across the diagonals through the centre (xorg, yorg + h)
            // by swapping the roles of x and y.
            runs[4].add(xorghp - y, yorgh - x);
            runs[5].add(xorghn + y, yorgh - x);
            runs[6].add(xorghn + y, yorgh + x);
            runs[7].add(xorghp - y, yorgh + x);
            b -= k1;
            x++;
            if (d < 0) {
                a += k1;
                d += b;
            } else {
                y++;
                a += k3;
                d -= a;
            }
        }
        // Setting x and y to the side skips the main loop, leaving only the final side points.
        x = info.w;
        y = info.h;
    }
    while (y < info.h || x < info.w) {
        // Past the octant where the curve turns from flat to steep, step rows instead of columns.
        if (a < 0) {
            // Already on the middle row, zeroed terms make each remaining step a straight one
            // along it to column w.
            if (y == info.h) {
                d = -1;
                a = b = k1 = 0;
            } else {
                const i64 turn = k1 * 2 - k3;
                k1 = turn - k1;
                k3 = -k3;
                b = b + a - (k1 >> 1);
                d = b + ((-a) >> 1) - d + (k3 >> 3);
                if (turn < 0)
                    a = -((-turn) >> 1) - a;
                else
                    a = (turn >> 1) - a;
                // From here on, straight steps go down a row instead of across a column.
                dx = 0;
                dy = 1;
            }
        }
        // The start is checked before drawing and the end after, so the point at either end is lit
        // with the quadrant switched on.
        if (!whole && (x == info.start.x || y == info.start.y)) {
            mask = info.start.mask;
            info.start = info.altstart;
        }
        pixel(0, info.xorg + x, info.yorg + y);
        pixel(1, info.xorgo - x, info.yorg + y);
        pixel(2, info.xorgo - x, info.yorgo - y);
        pixel(3, info.xorg + x, info.yorgo - y);
        if (!whole && (x == info.end.x || y == info.end.y)) {
            mask = info.end.mask;
            info.end = info.altend;
        }
        // Each step lowers b by k1. A straight step moves by (dx, dy), and a diagonal one moves by
        // (1, 1).
        b -= k1;
        if (d < 0) {
            x += dx;
            y += dy;
            a += k1;
            d += b;
        } else {
            x++;
            y++;
            a += k3;
            d -= a;
        }
    }
    // The side point (x = w, y = h) is lit last, with the start's mask if it falls there.
    if (!whole && (x == info.start.x || y == info.start.y))
        mask = info.start.mask;
    pixel(0, info.xorg + x, info.yorg + y);
    pixel(2, info.xorgo - x, info.yorgo - y);
    // For even heights, quadrants 1 and 3 would relight the side points of quadrants 0 and 2 (the
    // rows yorg + h and yorgo - h coincide), so they are lit only for odd heights.
    if (arc.height & 1) {
        pixel(1, info.xorgo - x, info.yorg + y);
        pixel(3, info.xorg + x, info.yorgo - y);
    }
}
