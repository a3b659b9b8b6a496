// Wide arcs: whole ellipses row for row as an X server computes them (integer steps for circles, the
// offset curves' roots for ellipses); partial ones cut at their faces, capped and joined geometrically.
#include "ombrel/ArcSteps.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace arc_steps;

namespace {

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

void wideCircleRows(int lw, const XArc &arc, WideEllipse &ellipse)
{
    const int dy = arc.height & 1, dx = 1 - dy;
    int doinner = -lw;
    EllipseRows outer = EllipseRows::circle(arc.width + lw, dy, dx);
    const int innerWidth = arc.width - lw;
    EllipseRows inner = EllipseRows::circle(innerWidth > 0 ? innerWidth : 0, dy, dx);
    if (innerWidth > 0) {
        ellipse.hole = ellipse.top;
    } else {
        ellipse.hole = false;
        doinner = -int(outer.y);
    }
    ellipse.count1 = -doinner - ellipse.top;
    ellipse.count2 = int(outer.y) + doinner;
    while (outer.y) {
        const int slw = outer.step();
        WideRow row;
        row.lx = dy - int(outer.x);
        if (++doinner <= 0) {
            row.lw = slw;
            row.rx = 0;
            row.rw = row.lx + slw;
        } else {
            const int inslw = inner.step();
            row.lw = int(outer.x - inner.x);
            row.rx = dy - int(inner.x) + inslw;
            row.rw = int(inner.x - outer.x) + slw - inslw;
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
    // At a root y (a height on the ellipse), the ellipse's half width there and how far the band reaches
    // along row K from it.
    auto onRoot = [&](double y, double K, double *x, double *reach) {
        if (y > hepm)
            y = h;
        const double t = y / h;
        *x = w * std::sqrt(1 - t * t);
        const double dy = K - y;
        *reach = rs - dy * dy >= 0 ? std::sqrt(rs - dy * dy) : 0;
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
                double x;
                onRoot(y, K, &x, &t);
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
                double x;
                onRoot(y, K, &x, &t);
                inx = x - t;
                innerFound = true;
            }
            y = (b - d) / 2;
            if (y >= 0.0) {
                double x;
                onRoot(y, K, &x, &t);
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

    // The angle of (x, y) about the centre on the unscaled circle, counterclockwise with y up, within about
    // 1e-5 radians: decisions near an angle that matters are left to the faces, with a margin far wider.
    double angleAt(double x, double y) const
    {
        return fastAtan2((m_e.cy - y) * (m_e.a > 0 ? m_e.a : 1), (x - m_e.cx) * (m_e.b > 0 ? m_e.b : 1));
    }

    static double fastAtan2(double y, double x)
    {
        const double ax = std::fabs(x), ay = std::fabs(y);
        if (ax == 0 && ay == 0)
            return 0;
        const double a = std::min(ax, ay) / std::max(ax, ay), s = a * a;
        double r = ((-0.0464964749 * s + 0.15931422) * s - 0.327622764) * s * a + a;
        if (ay > ax)
            r = M_PI / 2 - r;
        if (x < 0)
            r = M_PI - r;
        return y < 0 ? -r : r;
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
