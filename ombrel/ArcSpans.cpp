// Filled and zero-width arcs, stepped the way an X server steps them: the ellipse row by row with an integer
// error term, pie and chord edges as integer lines, so hacks get the very pixels the server paints. Terms are
// 64-bit, so large ellipses step as exactly as small ones.
#include "ombrel/ArcSpans.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using i64 = int64_t;

constexpr int kFullCircle = 360 * 64;
constexpr int kHalfCircle = 180 * 64;
constexpr int kQuadrant = 90 * 64;
constexpr int kQuadrant3 = 270 * 64;
constexpr int kOctant = 45 * 64;

double angleSin(int angle)
{
    return std::sin(angle * (M_PI / 11520.0));
}

double angleCos(int angle)
{
    return std::cos(angle * (M_PI / 11520.0));
}

// ---------------------------------------------------------------------------------------------------------
// Filled arcs

// Steps an ellipse inscribed in the arc's box from its top row to its middle: each step gives the half
// width of one row, mirrored about the centre for the row below the middle.
struct EllipseRows {
    i64 x = 0, y, e, xk, xm, yk, ym;
    int dx, dy, xorg, yorg;

    explicit EllipseRows(const XArc &arc)
    {
        const i64 w = arc.width, h = arc.height;
        y = h >> 1;
        dy = int(h & 1);
        yorg = arc.y + int(y);
        const int oddWidth = int(w & 1);
        xorg = arc.x + int(w >> 1) + oddWidth;
        dx = 1 - oddWidth;
        if (w == h) {
            ym = 8;
            xm = 8;
            yk = y << 3;
            if (!dx) {
                xk = 0;
                e = -1;
            } else {
                y++;
                yk += 4;
                xk = -4;
                e = -(y << 3);
            }
        } else {
            ym = w * w * 8;
            xm = h * h * 8;
            yk = y * ym;
            if (!dy)
                yk -= ym >> 1;
            if (!dx) {
                xk = 0;
                e = -(xm >> 3);
            } else {
                y++;
                yk += ym;
                xk = -(xm >> 1);
                e = xk - yk;
            }
        }
    }

    // One row up from the middle; returns the row's width, which starts at xorg - x.
    int step()
    {
        e += yk;
        while (e >= 0) {
            x++;
            xk -= xm;
            e += xk;
        }
        y--;
        yk -= ym;
        int width = int(2 * x) + dx;
        if (e == xk && width > 1)
            width--;
        return width;
    }

    // Whether the row mirrored below the middle is painted too.
    bool lowerRow(int width) const { return (y + dy) != 0 && (width > 1 || e != xk); }
};

// One straight edge of a pie or chord, stepped a row at a time.
struct SliceEdge {
    i64 x = 0, stepx = 0, deltax = 0, e = 0, dy = 0, dx = 0;

    void step()
    {
        x -= stepx;
        e -= dx;
        if (e <= 0) {
            x -= deltax;
            e += dy;
        }
    }
};

struct ArcSlice {
    SliceEdge edge1, edge2;
    int minTopY, maxTopY, minBotY, maxBotY;
    bool edge1Top, edge2Top, flipTop, flipBot;
};

// Where an edge through the point k/dy (in doubled units about the centre) with slope dx/dy crosses the
// arc's first row above (top) or below the middle, and the terms to step it from there.
void arcEdge(const XArc &arc, SliceEdge *edge, i64 k, bool top, bool left)
{
    i64 y = arc.height >> 1;
    if (!(arc.width & 1))
        y++;
    if (!top) {
        y = -y;
        if (arc.height & 1)
            y--;
    }
    const i64 xady = k + y * edge->dx;
    if (xady <= 0)
        edge->x = -((-xady) / edge->dy + 1);
    else
        edge->x = (xady - 1) / edge->dy;
    edge->e = xady - edge->x * edge->dy;
    if ((top && edge->dx < 0) || (!top && edge->dx > 0))
        edge->e = edge->dy - edge->e + 1;
    if (left)
        edge->x++;
    edge->x += arc.x + (arc.width >> 1);
    if (edge->dx > 0) {
        edge->deltax = 1;
        edge->stepx = edge->dx / edge->dy;
        edge->dx = edge->dx % edge->dy;
    } else {
        edge->deltax = -1;
        edge->stepx = -((-edge->dx) / edge->dy);
        edge->dx = (-edge->dx) % edge->dy;
    }
    if (!top) {
        edge->deltax = -edge->deltax;
        edge->stepx = -edge->stepx;
    }
}

// The slope, as integers, of the line from the centre to the arc's point at angle.
void angleSlope(int angle, int width, int height, i64 *dxp, i64 *dyp)
{
    switch (angle) {
    case 0:
        *dxp = -1, *dyp = 0;
        return;
    case kQuadrant:
        *dxp = 0, *dyp = 1;
        return;
    case kHalfCircle:
        *dxp = 1, *dyp = 0;
        return;
    case kQuadrant3:
        *dxp = 0, *dyp = -1;
        return;
    default:
        break;
    }
    double ddx = angleCos(angle) * width, ddy = angleSin(angle) * height;
    const bool negativeDx = ddx < 0, negativeDy = ddy < 0;
    ddx = std::fabs(ddx), ddy = std::fabs(ddy);
    const double scale = ddy > ddx ? ddy : ddx;
    i64 dx = i64(std::floor(ddx * 32768 / scale + 0.5)), dy = i64(std::floor(ddy * 32768 / scale + 0.5));
    *dxp = negativeDx ? -dx : dx;
    *dyp = negativeDy ? -dy : dy;
}

void pieEdge(const XArc &arc, int angle, SliceEdge *edge, bool top, bool left)
{
    i64 dx, dy;
    angleSlope(angle, arc.width, arc.height, &dx, &dy);
    if (dy == 0) {
        edge->x = left ? -65536 : 65536;
        edge->stepx = 0, edge->e = 0, edge->dx = -1;
        return;
    }
    if (dx == 0) {
        edge->x = arc.x + (arc.width >> 1);
        if (left && (arc.width & 1))
            edge->x++;
        else if (!left && !(arc.width & 1))
            edge->x--;
        edge->stepx = 0, edge->e = 0, edge->dx = -1;
        return;
    }
    if (dy < 0) {
        dx = -dx;
        dy = -dy;
    }
    i64 k = (arc.height & 1) ? dx : 0;
    if (arc.width & 1)
        k += dy;
    edge->dx = dx * 2;
    edge->dy = dy * 2;
    arcEdge(arc, edge, k, top, left);
}

// A chord's end point: exact at the quarter angles, where it is integral in half pixels.
void chordPoint(int angle, double w2, double h2, double *x, double *y, bool *exact)
{
    if (angle == 0 || angle == kHalfCircle) {
        *x = angle ? -w2 : w2;
        *y = 0;
    } else if (angle == kQuadrant || angle == kQuadrant3) {
        *x = 0;
        *y = angle == kQuadrant ? h2 : -h2;
    } else {
        *exact = false;
        *x = angleCos(angle) * w2;
        *y = angleSin(angle) * h2;
    }
}

void chordSlice(const XArc &arc, int angle1, int angle2, ArcSlice *slice)
{
    const double w2 = arc.width / 2.0, h2 = arc.height / 2.0;
    double x1, y1, x2, y2;
    bool exact = true;
    chordPoint(angle1, w2, h2, &x1, &y1, &exact);
    chordPoint(angle2, w2, h2, &x2, &y2, &exact);
    double dx = x2 - x1, dy = y2 - y1;
    if (arc.height & 1)
        y1 -= 0.5, y2 -= 0.5;
    if (arc.width & 1)
        x1 += 0.5, x2 += 0.5;
    const int signdy = dy < 0 ? -1 : 1, signdx = dx < 0 ? -1 : 1;
    dx = std::fabs(dx), dy = std::fabs(dy);
    SliceEdge &edge1 = slice->edge1;
    if (exact) {
        edge1.dx = i64(dx * 2);
        edge1.dy = i64(dy * 2);
    } else {
        const double scale = dx > dy ? dx : dy;
        edge1.dx = i64(std::floor(dx * 32768 / scale + 0.5));
        edge1.dy = i64(std::floor(dy * 32768 / scale + 0.5));
    }
    if (!edge1.dy) {
        // A level chord: rows above or below it are cut off.
        if (signdx < 0) {
            const int y = int(std::floor(y1 + 1.0));
            if (y >= 0) {
                slice->minTopY = y;
                slice->minBotY = arc.height;
            } else {
                slice->maxBotY = -y - (arc.height & 1);
            }
        } else {
            const int y = int(std::floor(y1));
            if (y >= 0) {
                slice->maxTopY = y;
            } else {
                slice->minTopY = arc.height;
                slice->minBotY = -y - (arc.height & 1);
            }
        }
        slice->edge1Top = true;
        edge1 = SliceEdge{65536, 0, 0, 0, 0, 0};
        slice->edge2 = edge1;
        slice->edge2Top = false;
    } else if (!edge1.dx) {
        // An upright chord.
        if (signdy < 0)
            x1 -= 1.0;
        edge1 = SliceEdge{i64(std::ceil(x1)) + arc.x + (arc.width >> 1), 0, 0, 0, 0, 0};
        slice->edge1Top = signdy < 0;
        slice->edge2Top = !slice->edge1Top;
        slice->edge2 = edge1;
    } else {
        if (signdx < 0)
            edge1.dx = -edge1.dx;
        if (signdy < 0)
            edge1.dx = -edge1.dx;
        const i64 k = i64(std::ceil(((x1 + x2) * double(edge1.dy) - (y1 + y2) * double(edge1.dx)) / 2.0));
        slice->edge2.dx = edge1.dx;
        slice->edge2.dy = edge1.dy;
        slice->edge1Top = signdy < 0;
        slice->edge2Top = !slice->edge1Top;
        arcEdge(arc, &slice->edge1, k, slice->edge1Top, !slice->edge1Top);
        arcEdge(arc, &slice->edge2, k, slice->edge2Top, slice->edge2Top);
    }
}

void pieSlice(const XArc &arc, int angle1, int angle2, ArcSlice *slice)
{
    slice->edge1Top = angle1 < kHalfCircle;
    slice->edge2Top = angle2 <= kHalfCircle;
    if (angle2 == 0 || angle1 == kHalfCircle) {
        if (angle2 ? slice->edge2Top : slice->edge1Top)
            slice->minTopY = slice->minBotY;
        else
            slice->minTopY = arc.height;
        slice->minBotY = 0;
    } else if (angle1 == 0 || angle2 == kHalfCircle) {
        slice->minTopY = slice->minBotY;
        if (angle1 ? slice->edge1Top : slice->edge2Top)
            slice->minBotY = arc.height;
        else
            slice->minBotY = 0;
    } else if (slice->edge1Top == slice->edge2Top) {
        if (angle2 < angle1) {
            slice->flipTop = slice->edge1Top;
            slice->flipBot = !slice->edge1Top;
        } else if (slice->edge1Top) {
            slice->minTopY = 1;
            slice->minBotY = arc.height;
        } else {
            slice->minBotY = 0;
            slice->minTopY = arc.height;
        }
    }
    pieEdge(arc, angle1, &slice->edge1, slice->edge1Top, !slice->edge1Top);
    pieEdge(arc, angle2, &slice->edge2, slice->edge2Top, slice->edge2Top);
}

int wrapAngle(int angle)
{
    angle %= kFullCircle;
    return angle < 0 ? angle + kFullCircle : angle;
}

void fillSlice(const XArc &arc, int arcMode, SpanList &out)
{
    int angle1 = arc.angle1, angle2;
    if (arc.angle2 < 0) {
        angle2 = angle1;
        angle1 += arc.angle2;
    } else {
        angle2 = angle1 + arc.angle2;
    }
    angle1 = wrapAngle(angle1);
    angle2 = wrapAngle(angle2);
    ArcSlice slice;
    slice.minTopY = 0;
    slice.maxTopY = arc.height >> 1;
    slice.minBotY = 1 - (arc.height & 1);
    slice.maxBotY = slice.maxTopY - 1;
    slice.flipTop = slice.flipBot = false;
    if (arcMode == ArcPieSlice)
        pieSlice(arc, angle1, angle2, &slice);
    else
        chordSlice(arc, angle1, angle2, &slice);

    EllipseRows rows(arc);
    int ya, xl, xr, width;
    auto addSpan = [&](i64 l, i64 r) {
        if (r >= l)
            out.add(ya, int(l), int(r - l + 1));
    };
    auto addSliceSpans = [&](bool flip) {
        if (!flip) {
            addSpan(xl, xr);
        } else {
            const i64 xc = rows.xorg - rows.x;
            addSpan(xc, xr);
            addSpan(xl, xc + width - 1);
        }
    };
    while (rows.y > 0) {
        width = rows.step();
        slice.edge1.step();
        slice.edge2.step();
        const i64 y = rows.y;
        if (y >= slice.minTopY && y <= slice.maxTopY) {
            ya = rows.yorg - int(y);
            xl = rows.xorg - int(rows.x);
            xr = xl + width - 1;
            if (slice.edge1Top && slice.edge1.x < xr)
                xr = int(slice.edge1.x);
            if (slice.edge2Top && slice.edge2.x > xl)
                xl = int(slice.edge2.x);
            addSliceSpans(slice.flipTop);
        }
        if (y >= slice.minBotY && y <= slice.maxBotY) {
            ya = rows.yorg + int(y) + rows.dy;
            xl = rows.xorg - int(rows.x);
            xr = xl + width - 1;
            if (!slice.edge1Top && slice.edge1.x > xl)
                xl = int(slice.edge1.x);
            if (!slice.edge2Top && slice.edge2.x < xr)
                xr = int(slice.edge2.x);
            addSliceSpans(slice.flipBot);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Zero-width arcs

struct ZeroArcPoint {
    int x, y, mask;
};

constexpr ZeroArcPoint kNoPoint = {65536, 65536, 0};

// The state of a zero-width arc's walk along one quadrant, mirrored into all four; mask bit i lets
// quadrant i (counterclockwise from the top right) be drawn.
struct ZeroArc {
    i64 k1, k3, a, b, d;
    int x, y, dx, dy;
    int w, h, xorg, yorg, xorgo, yorgo;
    int initialMask;
    ZeroArcPoint start, altstart, end, altend;
};

// Sets the walk up; returns whether the arc is a whole ellipse.
bool zeroArcSetup(const XArc &arc, ZeroArc *info)
{
    const int width = arc.width, height = arc.height;
    const int l = width & 1;
    i64 k1, k3, a, b, d;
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
        k1 = 0;
        k3 = 0;
        a = -height;
        b = 0;
        d = -1;
    } else {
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
    info->dx = 1;
    info->dy = 0;
    info->w = (width + 1) >> 1;
    info->h = height >> 1;
    info->xorg = arc.x + (width >> 1);
    info->yorg = arc.y;
    info->xorgo = info->xorg + l;
    info->yorgo = info->yorg + height;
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
    for (int i = 0; i <= 3; i++) {
        if (overlap ? ((i * kQuadrant <= endAngle) || ((i + 1) * kQuadrant > startAngle))
                    : ((i * kQuadrant <= endAngle) && ((i + 1) * kQuadrant > startAngle)))
            info->initialMask |= 1 << i;
    }
    start.mask = info->initialMask;
    end.mask = info->initialMask;
    startseg >>= 1;
    endseg >>= 1;
    overlap = overlap && endseg == startseg;
    if (start.x != end.x || start.y != end.y || !overlap) {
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
    if (!info->start.x || !info->start.y) {
        info->initialMask = info->start.mask;
        info->start = info->altstart;
    }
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
    ~PointRuns() { flush(); }
    void add(int x, int y)
    {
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

// ---------------------------------------------------------------------------------------------------------
// Wide arcs

// One row pair of a wide ellipse, relative to the centre column: the left part [lx, lx + lw) and, across the
// hole, the right part [rx, rx + rw); rows without a hole have only the left part.
struct WideRow {
    int lx, lw, rx, rw;
};

// The rows of a wide whole ellipse from its top (k rows above the middle) to the middle: count1 rows without
// a hole, then count2 rows with one. top: the first row is the single centre pixel; bot: the middle row is
// the last one, unpaired; hole: a centre pixel is left out below the rows without a hole.
struct WideEllipse {
    int k = 0, count1 = 0, count2 = 0;
    bool top = false, bot = false, hole = false;
    std::vector<WideRow> rows;
};

// X's stepping of a filled circle slw wide whose middle lies on a pixel row (dy 1) or between two.
struct CircleRows {
    int x = 0, y, e, xk, xm = 8, yk, ym = 8, dx;

    CircleRows(int slw, int dy, int dx) : dx(dx)
    {
        y = slw >> 1;
        yk = y << 3;
        if (dy) {
            xk = 0;
            e = (slw & 1) ? -1 : -(y << 2) - 2;
        } else {
            y++;
            yk += 4;
            xk = -4;
            e = (slw & 1) ? -(y << 2) - 3 : -(y << 3);
        }
    }

    int step()
    {
        e += yk;
        while (e >= 0) {
            x++;
            xk -= xm;
            e += xk;
        }
        y--;
        yk -= ym;
        int width = (x << 1) + dx;
        if (e == xk && width > 1)
            width--;
        return width;
    }
};

void wideCircleRows(int lw, const XArc &arc, WideEllipse &ellipse)
{
    const int dy = arc.height & 1, dx = 1 - dy;
    int doinner = -lw;
    CircleRows outer(arc.width + lw, dy, dx);
    const int innerWidth = arc.width - lw;
    CircleRows inner(innerWidth > 0 ? innerWidth : 0, dy, dx);
    if (innerWidth > 0) {
        ellipse.hole = ellipse.top;
    } else {
        ellipse.hole = false;
        doinner = -outer.y;
    }
    ellipse.count1 = -doinner - ellipse.top;
    ellipse.count2 = outer.y + doinner;
    while (outer.y) {
        const int slw = outer.step();
        WideRow row;
        row.lx = dy - outer.x;
        if (++doinner <= 0) {
            row.lw = slw;
            row.rx = 0;
            row.rw = row.lx + slw;
        } else {
            const int inslw = inner.step();
            row.lw = outer.x - inner.x;
            row.rx = dy - inner.x + inslw;
            row.rw = inner.x - outer.x + slw - inslw;
        }
        ellipse.rows.push_back(row);
    }
    if (ellipse.bot) {
        if (ellipse.count2) {
            ellipse.count2--;
        } else {
            if (lw > arc.height)
                ellipse.rows.back().rx = ellipse.rows.back().rw = -((lw - arc.height) >> 1);
            else
                ellipse.rows.back().rw = 0;
            ellipse.count1--;
        }
    }
}

double cubeRoot(double v)
{
    return v > 0.0 ? std::pow(v, 1.0 / 3.0) : -std::pow(-v, 1.0 / 3.0);
}

int ceilInt(double v)
{
    return int(std::ceil(v));
}

// An ellipse's offset curves meet each row where a quartic has its roots; they are found in closed form.
void wideEllipseRows(int lw, const XArc &arc, WideEllipse &ellipse)
{
    constexpr double kEpsilon = 0.000001;
    const double w = arc.width / 2.0, h = arc.height / 2.0, r = lw / 2.0, rs = r * r, Hs = h * h;
    const double WH = w * w - Hs;
    double Nk = w * r;
    const double Vk = (Nk * Hs) / (WH + WH);
    const double Hf = Hs * Hs;
    Nk = (Hf - Nk * Nk) / WH;
    const double Fk = Hf / WH;
    const double hepp = h + kEpsilon, hepm = h - kEpsilon;
    const double xorg = (arc.width & 1) ? 0.5 : 0.0;
    if (ellipse.top)
        ellipse.rows.push_back({0, 1, 0, 0});
    ellipse.hole = ellipse.top && int(arc.height) * lw <= int(arc.width) * int(arc.width) && lw < int(arc.height);
    double outx = 0.0, inx;
    bool innerFound = false;
    auto addRow = [&](bool countHole) {
        WideRow row;
        row.lx = ceilInt(xorg - outx);
        // Where the hole's top just touches a row, X's roots leave the centre pixel out of it (and the
        // mirrored row gets the hole pixel); exact roots would not.
        if (inx == 0.0 && innerFound && ellipse.hole)
            inx = 1e-9;
        if (inx <= 0.0) {
            if (countHole)
                ellipse.count1++;
            row.lw = ceilInt(xorg + outx) - row.lx;
            row.rx = ceilInt(xorg + inx);
            row.rw = -ceilInt(xorg - inx);
        } else {
            if (countHole)
                ellipse.count2++;
            row.lw = ceilInt(xorg - inx) - row.lx;
            row.rx = ceilInt(xorg + inx);
            row.rw = ceilInt(xorg + outx) - row.rx;
        }
        ellipse.rows.push_back(row);
    };
    for (double K = h + ((lw - 1) >> 1); K > 0.0; K -= 1.0) {
        const double N = (K * K + Nk) / 6.0, Nc = N * N * N, Vr = Vk * K;
        double t = Nc + Vr * Vr, d = Nc + t, b, Z;
        int flip;
        if (d < 0.0) {
            d = Nc;
            b = N;
            if ((b < 0.0) == (t < 0.0)) {
                b = -b;
                d = -d;
            }
            Z = N - 2.0 * b * std::cos(std::acos(-t / d) / 3.0);
            flip = ((Z < 0.0) == (Vr < 0.0)) ? 2 : 1;
        } else {
            d = Vr * std::sqrt(d);
            Z = N + cubeRoot(t + d) + cubeRoot(t - d);
            flip = 0;
        }
        const double A = std::sqrt((Z + Z) - Nk), T = (Fk - Z) * K / A;
        inx = 0.0;
        innerFound = false;
        bool solution = false;
        b = -A + K;
        d = b * b - 4 * (Z + T);
        if (d >= 0) {
            d = std::sqrt(d);
            double y = (b + d) / 2;
            if (y >= 0.0 && y < hepp) {
                solution = true;
                if (y > hepm)
                    y = h;
                t = y / h;
                const double x = w * std::sqrt(1 - t * t);
                t = K - y;
                t = rs - t * t >= 0 ? std::sqrt(rs - t * t) : 0;
                if (flip == 2)
                    inx = x - t, innerFound = true;
                else
                    outx = x + t;
            }
        }
        b = A + K;
        d = b * b - 4 * (Z - T);
        // Near the axis the large terms lose enough precision to dip below zero.
        if (d < 0 && !solution)
            d = 0.0;
        if (d >= 0) {
            d = std::sqrt(d);
            double y = (b + d) / 2;
            if (y < hepp) {
                if (y > hepm)
                    y = h;
                t = y / h;
                const double x = w * std::sqrt(1 - t * t);
                t = K - y;
                inx = rs - t * t >= 0 ? x - std::sqrt(rs - t * t) : x;
                innerFound = true;
            }
            y = (b - d) / 2;
            if (y >= 0.0) {
                if (y > hepm)
                    y = h;
                t = y / h;
                const double x = w * std::sqrt(1 - t * t);
                t = K - y;
                t = rs - t * t >= 0 ? std::sqrt(rs - t * t) : 0;
                if (flip == 1)
                    inx = x - t, innerFound = true;
                else
                    outx = x + t;
            }
        }
        addRow(true);
    }
    if (ellipse.bot) {
        outx = w + r;
        if (r >= h && r <= w)
            inx = 0.0;
        else if (Nk < 0.0 && -Nk < Hs) {
            inx = w * std::sqrt(1 + Nk / Hs) - std::sqrt(rs + Nk);
            if (inx > w - r)
                inx = w - r;
        } else {
            inx = w - r;
        }
        addRow(false);
    }
}

void wideEllipse(int lw, const XArc &arc, WideEllipse &ellipse)
{
    ellipse.k = (arc.height >> 1) + ((lw - 1) >> 1);
    ellipse.top = !(lw & 1) && !(arc.width & 1);
    ellipse.bot = !(arc.height & 1);
    ellipse.rows.reserve(size_t(ellipse.k) + 2);
    if (arc.width == arc.height)
        wideCircleRows(lw, arc, ellipse);
    else
        wideEllipseRows(lw, arc, ellipse);
}

// The rows of a wide ellipse depend only on its size and the line width; the last few are kept, as hacks draw
// the same rings over and over.
const WideEllipse &cachedWideEllipse(int lw, const XArc &arc)
{
    struct Entry {
        int lw = -1, width = 0, height = 0;
        WideEllipse ellipse;
    };
    constexpr int kEntries = 8;
    thread_local Entry cache[kEntries];
    thread_local int next = 0;
    for (Entry &entry : cache)
        if (entry.lw == lw && entry.width == arc.width && entry.height == arc.height)
            return entry.ellipse;
    Entry &entry = cache[next];
    next = (next + 1) % kEntries;
    entry.lw = lw, entry.width = arc.width, entry.height = arc.height;
    entry.ellipse = WideEllipse();
    wideEllipse(lw, arc, entry.ellipse);
    return entry.ellipse;
}

// A whole ellipse, lw wide: its rows mirrored about the middle.
void wholeWideEllipse(int lw, const XArc &arc, SpanList &out)
{
    const WideEllipse &ellipse = cachedWideEllipse(lw, arc);
    const int xorg = arc.x + (arc.width >> 1);
    int yorgu = arc.y + (arc.height >> 1);
    int yorgl = yorgu + (arc.height & 1);
    yorgu -= ellipse.k;
    yorgl += ellipse.k;
    const WideRow *row = ellipse.rows.data();
    if (ellipse.top) {
        out.add(yorgu - 1, xorg, 1);
        row++;
    }
    for (int n = 0; n < ellipse.count1; n++, row++, yorgu++, yorgl--) {
        out.add(yorgu, xorg + row->lx, row->lw);
        out.add(yorgl, xorg + row->lx, row->lw);
    }
    if (ellipse.hole)
        out.add(yorgl, xorg, 1);
    for (int n = 0; n < ellipse.count2; n++, row++, yorgu++, yorgl--) {
        out.add(yorgu, xorg + row->lx, row->lw);
        out.add(yorgu, xorg + row->rx, row->rw);
        out.add(yorgl, xorg + row->lx, row->lw);
        out.add(yorgl, xorg + row->rx, row->rw);
    }
    if (ellipse.bot) {
        out.add(yorgu, xorg + row->lx, row->lw);
        if (row->rw > 0)
            out.add(yorgu, xorg + row->rx, row->rw);
    }
}

// Pixels whose centres lie in the convex polygon pts[0..n), taken in either order: rows from the top edge
// (included) to the bottom one (left out), columns from the left edge (included) to the right one (left out).
void convexPolygonSpans(const double (*pts)[2], int n, SpanList &out)
{
    double top = pts[0][1], bottom = pts[0][1];
    for (int i = 1; i < n; i++)
        top = std::min(top, pts[i][1]), bottom = std::max(bottom, pts[i][1]);
    for (int y = int(std::ceil(top)); y < bottom; y++) {
        double left = 1e300, right = -1e300;
        for (int i = 0; i < n; i++) {
            const double *p = pts[i], *q = pts[(i + 1) % n];
            if ((p[1] <= y && q[1] > y) || (q[1] <= y && p[1] > y)) {
                const double x = p[0] + (y - p[1]) * (q[0] - p[0]) / (q[1] - p[1]);
                left = std::min(left, x), right = std::max(right, x);
            }
        }
        if (left <= right) {
            const int from = int(std::ceil(left)), to = int(std::ceil(right));
            out.add(y, from, to - from);
        }
    }
}

} // namespace

void discSpans(double cx, double cy, double r, SpanList &out)
{
    for (int y = int(std::ceil(cy - r)); y < cy + r; y++) {
        const double dy = y - cy, q = r * r - dy * dy;
        if (q < 0)
            continue;
        const double half = std::sqrt(q);
        const int from = int(std::ceil(cx - half)), to = int(std::ceil(cx + half));
        out.add(y, from, to - from);
    }
}

namespace {

// One wide arc's geometry in the drawable's coordinates (y down): centre, radii, and its two ends, the start
// one first along the arc's direction of travel.
struct WideArcEnds {
    double cx, cy, a, b;
    double start, extent; // counterclockwise from start, radians, 0 < extent <= 2 pi
    double angle[2];      // the angles of the two ends
    double x[2], y[2];    // start and end points
    double tx[2], ty[2];  // unit tangents there, along the direction of travel
    bool whole;
};

WideArcEnds arcEnds(const XArc &arc)
{
    WideArcEnds e;
    e.a = arc.width / 2.0, e.b = arc.height / 2.0;
    e.cx = arc.x + e.a, e.cy = arc.y + e.b;
    int angle2 = arc.angle2;
    if (angle2 > kFullCircle)
        angle2 = kFullCircle;
    else if (angle2 < -kFullCircle)
        angle2 = -kFullCircle;
    e.whole = angle2 == kFullCircle || angle2 == -kFullCircle;
    const double t0 = arc.angle1 * (M_PI / 11520.0), t1 = (arc.angle1 + angle2) * (M_PI / 11520.0);
    const double dir = angle2 < 0 ? -1 : 1;
    const double ts[2] = {t0, t1};
    e.angle[0] = t0, e.angle[1] = t1;
    for (int k = 0; k < 2; k++) {
        const double c = std::cos(ts[k]), s = std::sin(ts[k]);
        e.x[k] = e.cx + e.a * c;
        e.y[k] = e.cy - e.b * s;
        double tx = -e.a * s * dir, ty = -e.b * c * dir;
        const double len = std::hypot(tx, ty);
        if (len > 0)
            tx /= len, ty /= len;
        else
            tx = 0, ty = 0;
        e.tx[k] = tx, e.ty[k] = ty;
    }
    double from = angle2 < 0 ? t1 : t0;
    from = std::fmod(from, 2 * M_PI);
    if (from < 0)
        from += 2 * M_PI;
    e.start = from;
    e.extent = std::fabs(angle2) * (M_PI / 11520.0);
    return e;
}

// angle - base, in (-pi, pi], for angles within a few turns of each other.
double angleOffset(double angle, double base)
{
    double off = angle - base;
    while (off > M_PI)
        off -= 2 * M_PI;
    while (off <= -M_PI)
        off += 2 * M_PI;
    return off;
}

// Where a wide arc is cut at its ends. Pixels whose angle about the centre, measured on the circle the
// ellipse is scaled from, lies well inside the arc's range are on it, those well outside are not; near an
// end (within the angles its face spans) the face itself decides: a straight line across the band, normal
// to the ellipse at the end point.
class ArcFaces {
public:
    ArcFaces(const WideArcEnds &e, double r) : m_e(e)
    {
        for (int k = 0; k < 2; k++) {
            const double angle = e.angle[k];
            const double nx = -e.ty[k] * r, ny = e.tx[k] * r;
            double low = 0, high = 0;
            for (double side : {-1.0, 1.0}) {
                const double off = angleOffset(angleAt(e.x[k] + nx * side, e.y[k] + ny * side), angle);
                low = std::min(low, off), high = std::max(high, off);
            }
            m_angle[k] = angle;
            m_low[k] = std::max(low - 0.02, -M_PI / 2);
            m_high[k] = std::min(high + 0.02, M_PI / 2);
        }
    }

    // The angle of (x, y) about the centre on the unscaled circle, counterclockwise with y up.
    double angleAt(double x, double y) const
    {
        return std::atan2((m_e.cy - y) * (m_e.a > 0 ? m_e.a : 1), (x - m_e.cx) * (m_e.b > 0 ? m_e.b : 1));
    }

    bool contains(double px, double py) const { return containsAt(px, py, angleAt(px, py)); }

    bool containsAt(double px, double py, double psi) const
    {
        bool near[2], past[2];
        for (int k = 0; k < 2; k++) {
            const double off = angleOffset(psi, m_angle[k]);
            near[k] = off >= m_low[k] && off <= m_high[k];
            if (near[k]) {
                const double along = (px - m_e.x[k]) * m_e.tx[k] + (py - m_e.y[k]) * m_e.ty[k];
                past[k] = k ? along > 0 : along < 0;
            }
        }
        if (near[0] && near[1])
            return m_e.extent > M_PI ? !(past[0] && past[1]) : !(past[0] || past[1]);
        if (near[0])
            return !past[0];
        if (near[1])
            return !past[1];
        double off = psi - m_e.start;
        while (off < 0)
            off += 2 * M_PI;
        while (off >= 2 * M_PI)
            off -= 2 * M_PI;
        return off <= m_e.extent;
    }

    // Whether the angles from psiA to psiB (less than half a turn apart) pass an angle where the decision
    // may change: the edges of the faces' windows.
    bool crossesEdge(double psiA, double psiB) const
    {
        const double sweep = angleOffset(psiB, psiA);
        for (int k = 0; k < 2; k++)
            for (double edge : {m_angle[k] + m_low[k], m_angle[k] + m_high[k], m_angle[k]}) {
                const double off = angleOffset(edge, psiA);
                if (sweep >= 0 ? (off >= 0 && off <= sweep) : (off <= 0 && off >= sweep))
                    return true;
            }
        return false;
    }

private:
    const WideArcEnds &m_e;
    double m_angle[2], m_low[2], m_high[2];
};

// The band of a partial arc: the whole ellipse's band, cut at the arc's faces. A run whose ends lie on the
// same side of every angle where the decision may change is decided whole (a row's angle about the centre
// changes monotonically along it, off the centre row); the others pixel by pixel.
void partialWideArc(int lw, const XArc &arc, const WideArcEnds &e, SpanList &out)
{
    SpanList band;
    wholeWideEllipse(lw, arc, band);
    const ArcFaces faces(e, lw / 2.0);
    for (const OmbrelSpan &span : band.spans()) {
        const int last = span.x + span.width - 1;
        if (span.y != e.cy) {
            const double psiA = faces.angleAt(span.x, span.y), psiB = faces.angleAt(last, span.y);
            if (!faces.crossesEdge(psiA, psiB)) {
                if (faces.containsAt(span.x, span.y, psiA))
                    out.add(span.y, span.x, span.width);
                continue;
            }
        }
        int runFrom = 0;
        bool inRun = false;
        for (int x = span.x; x <= last; x++) {
            const bool in = faces.contains(x, span.y);
            if (in && !inRun)
                runFrom = x, inRun = true;
            else if (!in && inRun)
                out.add(span.y, runFrom, x - runFrom), inRun = false;
        }
        if (inRun)
            out.add(span.y, runFrom, last + 1 - runFrom);
    }
}

// A flat or upright arc (width or height 0) is a band along the segment it sweeps.
void degenerateWideArc(int lw, const WideArcEnds &e, SpanList &out)
{
    const double r = lw / 2.0;
    double x0 = std::min(e.x[0], e.x[1]), x1 = std::max(e.x[0], e.x[1]);
    double y0 = std::min(e.y[0], e.y[1]), y1 = std::max(e.y[0], e.y[1]);
    // The sweep may pass through the segment's far ends on its way.
    for (int q = 0; q < 4; q++) {
        double off = std::fmod(q * M_PI / 2 - e.start, 2 * M_PI);
        if (off < 0)
            off += 2 * M_PI;
        if (off <= e.extent) {
            const double px = e.cx + e.a * std::cos(q * M_PI / 2), py = e.cy - e.b * std::sin(q * M_PI / 2);
            x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
        }
    }
    if (e.a == 0)
        x0 -= r, x1 += r;
    else
        y0 -= r, y1 += r;
    const double box[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    convexPolygonSpans(box, 4, out);
}

// The cap at end k (0 start, 1 end) of an arc.
void arcCap(const WideArcEnds &e, int k, int lw, int capStyle, SpanList &out)
{
    const double r = lw / 2.0;
    if (capStyle == CapRound) {
        discSpans(e.x[k], e.y[k], r, out);
    } else if (capStyle == CapProjecting) {
        // Outwards: back along the tangent at the start, on along it at the end.
        const double sign = k ? 1 : -1;
        const double tx = e.tx[k] * sign * r, ty = e.ty[k] * sign * r, nx = -e.ty[k] * r, ny = e.tx[k] * r;
        const double box[4][2] = {{e.x[k] + nx, e.y[k] + ny},
                                  {e.x[k] + nx + tx, e.y[k] + ny + ty},
                                  {e.x[k] - nx + tx, e.y[k] - ny + ty},
                                  {e.x[k] - nx, e.y[k] - ny}};
        convexPolygonSpans(box, 4, out);
    }
}

// The join where one arc (tangent t1 on arrival) meets the next (tangent t2 on departure) at (x, y).
void arcJoin(double x, double y, double t1x, double t1y, double t2x, double t2y, int lw, int joinStyle,
             SpanList &out)
{
    const double r = lw / 2.0;
    if (joinStyle == JoinRound) {
        discSpans(x, y, r, out);
        return;
    }
    const double cross = t1x * t2y - t1y * t2x;
    if (std::fabs(cross) < 1e-12 && t1x * t2x + t1y * t2y > 0)
        return; // straight on: the bands meet flush
    // The outer side, away from the turn.
    const double side = cross > 0 ? -1 : 1;
    const double o1x = x - t1y * r * side, o1y = y + t1x * r * side;
    const double o2x = x - t2y * r * side, o2y = y + t2x * r * side;
    if (joinStyle == JoinMiter) {
        // The tip lies along the bisector of the outer corners; past the miter limit (lines meeting at less
        // than about 11 degrees) the join is a bevel.
        const double mx = (o1x + o2x) / 2 - x, my = (o1y + o2y) / 2 - y;
        const double len = std::hypot(mx, my);
        if (len > 0 && r / len <= 10.43) {
            const double reach = r * r / (len * len);
            const double quad[4][2] = {{x, y}, {o1x, o1y}, {x + mx * reach, y + my * reach}, {o2x, o2y}};
            convexPolygonSpans(quad, 4, out);
            return;
        }
    }
    const double tri[3][2] = {{x, y}, {o1x, o1y}, {o2x, o2y}};
    convexPolygonSpans(tri, 3, out);
}

bool samePoint(double x0, double y0, double x1, double y1)
{
    return std::fabs(x0 - x1) <= 0.000001 && std::fabs(y0 - y1) <= 0.000001;
}

} // namespace

void fillArcSpans(const XArc &arc, int arcMode, SpanList &out)
{
    if (!arc.angle2 || !arc.width || !arc.height || (arc.width == 1 && (arc.height & 1)))
        return;
    if (arc.angle2 < kFullCircle && arc.angle2 > -kFullCircle) {
        fillSlice(arc, arcMode, out);
        return;
    }
    EllipseRows rows(arc);
    while (rows.y > 0) {
        const int width = rows.step();
        const int left = rows.xorg - int(rows.x);
        out.add(rows.yorg - int(rows.y), left, width);
        if (rows.lowerRow(width))
            out.add(rows.yorg + int(rows.y) + rows.dy, left, width);
    }
}

void thinArcSpans(const XArc &arc, SpanList &out)
{
    ZeroArc info;
    const bool whole = zeroArcSetup(arc, &info);
    int x = info.x, y = info.y, dx = info.dx, dy = info.dy;
    i64 k1 = info.k1, k3 = info.k3, a = info.a, b = info.b, d = info.d;
    int mask = info.initialMask;
    out.reserve(out.spans().size() + size_t(arc.width + arc.height) + 16);
    // A run for each quadrant (and octant, for even circles): each follows the curve, so its points meet
    // along the flat parts.
    PointRuns runs[8] = {PointRuns(out), PointRuns(out), PointRuns(out), PointRuns(out),
                         PointRuns(out), PointRuns(out), PointRuns(out), PointRuns(out)};
    auto pixel = [&](int bit, int px, int py) {
        if (mask & (1 << bit))
            runs[bit].add(px, py);
    };
    if (!(arc.width & 1)) {
        pixel(1, info.xorgo, info.yorg);
        pixel(3, info.xorgo, info.yorgo);
    }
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
            if (a < 0)
                break;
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
        x = info.w;
        y = info.h;
    }
    while (y < info.h || x < info.w) {
        // Past the octant where the curve turns from flat to steep, step rows instead of columns.
        if (a < 0) {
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
                dx = 0;
                dy = 1;
            }
        }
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
    if (!whole && (x == info.start.x || y == info.start.y))
        mask = info.start.mask;
    pixel(0, info.xorg + x, info.yorg + y);
    pixel(2, info.xorgo - x, info.yorgo - y);
    if (arc.height & 1) {
        pixel(1, info.xorgo - x, info.yorg + y);
        pixel(3, info.xorg + x, info.yorgo - y);
    }
}

void wideArcSpans(const XArc *arcs, int count, int lineWidth, int capStyle, int joinStyle, SpanList &out)
{
    const int lw = lineWidth > 0 ? lineWidth : 1;
    const size_t before = out.spans().size();
    size_t afterBand = 0;
    std::vector<WideArcEnds> ends;
    ends.reserve(size_t(count));
    for (int i = 0; i < count; i++)
        ends.push_back(arcEnds(arcs[i]));
    for (int i = 0; i < count; i++) {
        const XArc &arc = arcs[i];
        const WideArcEnds &e = ends[size_t(i)];
        if (!arc.angle2)
            continue;
        if (!arc.width || !arc.height)
            degenerateWideArc(lw, e, out);
        else if (e.whole)
            wholeWideEllipse(lw, arc, out);
        else
            partialWideArc(lw, arc, e, out);
        if (i == 0)
            afterBand = out.spans().size();
        if (e.whole)
            continue;
        // An end is joined when the neighbouring arc of the request starts (or ends) right there.
        const int next = i + 1 < count ? i + 1 : 0, prev = i > 0 ? i - 1 : count - 1;
        const WideArcEnds &n = ends[size_t(next)], &p = ends[size_t(prev)];
        const bool joinedNext = count > 1 && (next != 0 || samePoint(e.x[1], e.y[1], n.x[0], n.y[0])) &&
                                !n.whole && arcs[next].angle2 && samePoint(e.x[1], e.y[1], n.x[0], n.y[0]);
        const bool joinedPrev = count > 1 && !p.whole && arcs[prev].angle2 && samePoint(p.x[1], p.y[1], e.x[0], e.y[0]);
        if (!joinedPrev)
            arcCap(e, 0, lw, capStyle, out);
        if (joinedNext)
            arcJoin(e.x[1], e.y[1], e.tx[1], e.ty[1], n.tx[0], n.ty[0], lw, joinStyle, out);
        else
            arcCap(e, 1, lw, capStyle, out);
    }
    // One band alone covers each pixel once; with caps, joins or more arcs, pieces overlap.
    if (out.spans().size() > afterBand || before)
        out.normalize();
}
