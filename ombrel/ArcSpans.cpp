// Filled and zero-width arcs, stepped the way an X server steps them: the ellipse row by row with an integer
// error term, pie and chord edges as integer lines, so hacks get the very pixels the server paints. Terms are
// 64-bit, so large ellipses step as exactly as small ones.
#include "ombrel/ArcSpans.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace {

using i64 = int64_t;

constexpr int kFullCircle = 360 * 64;
constexpr int kHalfCircle = 180 * 64;
constexpr int kQuadrant = 90 * 64;
constexpr int kQuadrant3 = 270 * 64;
constexpr int kOctant = 45 * 64;
constexpr int kArcPieSlice = 1;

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
    if (arcMode == kArcPieSlice)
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
    PointRuns points(out);
    auto pixel = [&](int bit, int px, int py) {
        if (mask & (1 << bit))
            points.add(px, py);
    };
    if (!(arc.width & 1)) {
        pixel(1, info.xorgo, info.yorg);
        pixel(3, info.xorgo, info.yorgo);
    }
    if (!info.end.x || !info.end.y) {
        mask = info.end.mask;
        info.end = info.altend;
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
