// Filled polygons.
#include "ombrel/PolygonSpans.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Positions within this of a pixel centre are on it. Integer vertices give crossings that are either
// exact or at least 1/65536 away from a centre, so the tolerance decides nothing there; for vertices
// off the grid it absorbs rounding.
constexpr double kOn = 1e-7;

int firstAtOrAfter(double v)
{
    return int(std::ceil(v - kOn));
}

struct Edge {
    double x0, y0, dx, dy; // from the top end; dy > 0
    int rowFrom, rowTo;    // rows rowFrom .. rowTo - 1 cross it
    int direction;         // +1 downwards, -1 upwards
    double xAt(int y) const { return x0 + ((y - y0) * dx) / dy; }
};

struct Crossing {
    int x; // the first pixel centre at or right of the edge
    int direction;
};

} // namespace

void fillPathSpans(SpanList &out, const SpanClip &clip, const PathPoint *points, int count, bool winding)
{
    if (count < 3)
        return;
    thread_local std::vector<Edge> edges;
    edges.clear();
    int top = clip.bottom, bottom = clip.top;
    for (int i = 0; i < count; i++) {
        PathPoint a = points[i], b = points[i + 1 < count ? i + 1 : 0];
        if (a.y == b.y)
            continue;
        int direction = 1;
        if (a.y > b.y)
            std::swap(a, b), direction = -1;
        Edge e{a.x, a.y, b.x - a.x, b.y - a.y, std::max(firstAtOrAfter(a.y), clip.top),
               std::min(firstAtOrAfter(b.y), clip.bottom), direction};
        if (e.rowFrom >= e.rowTo)
            continue;
        top = std::min(top, e.rowFrom);
        bottom = std::max(bottom, e.rowTo);
        edges.push_back(e);
    }
    if (edges.empty())
        return;
    std::sort(edges.begin(), edges.end(), [](const Edge &a, const Edge &b) { return a.rowFrom < b.rowFrom; });
    thread_local std::vector<const Edge *> active;
    thread_local std::vector<Crossing> crossings;
    active.clear();
    size_t next = 0;
    for (int y = top; y < bottom; y++) {
        while (next < edges.size() && edges[next].rowFrom <= y)
            active.push_back(&edges[next++]);
        active.erase(std::remove_if(active.begin(), active.end(), [y](const Edge *e) { return e->rowTo <= y; }),
                     active.end());
        crossings.clear();
        for (const Edge *e : active)
            crossings.push_back({firstAtOrAfter(e->xAt(y)), e->direction});
        // Few crossings per row: insertion sort.
        for (size_t i = 1; i < crossings.size(); i++)
            for (size_t j = i; j > 0 && crossings[j].x < crossings[j - 1].x; j--)
                std::swap(crossings[j], crossings[j - 1]);
        int inside = 0;
        int from = 0;
        for (const Crossing &c : crossings) {
            const int before = inside;
            inside = winding ? inside + c.direction : inside ^ 1;
            if (before == 0 && inside != 0) {
                from = c.x;
            } else if (before != 0 && inside == 0) {
                const int left = std::max(from, clip.left), right = std::min(c.x, clip.right);
                out.add(y, left, right - left);
            }
        }
    }
}

namespace {

// One side of a convex polygon, walked downwards from its top vertex one edge at a time.
class Chain {
public:
    Chain(const PathPoint *points, int count, int top, int bottom, int step)
        : m_points(points), m_count(count), m_at(top), m_bottom(bottom), m_step(step)
    {
        next();
    }
    // Where the side crosses row y; rows come in increasing order.
    double xAt(int y)
    {
        while (y >= m_rowTo && m_at != m_bottom)
            next();
        return m_x0 + (y - m_y0) * m_slope;
    }

private:
    void next()
    {
        // Edges that no row crosses (level ones, or ones between two rows) are passed over.
        do {
            const PathPoint &a = m_points[m_at];
            m_at = (m_at + m_step + m_count) % m_count;
            const PathPoint &b = m_points[m_at];
            m_x0 = a.x, m_y0 = a.y;
            m_slope = b.y != a.y ? (b.x - a.x) / (b.y - a.y) : 0;
            m_rowTo = firstAtOrAfter(b.y);
            if (firstAtOrAfter(a.y) < m_rowTo)
                return;
        } while (m_at != m_bottom);
    }

    const PathPoint *m_points;
    int m_count, m_at, m_bottom, m_step;
    double m_x0 = 0, m_y0 = 0, m_slope = 0;
    int m_rowTo = 0;
};

} // namespace

void fillConvexSpans(SpanList &out, const SpanClip &clip, const PathPoint *points, int count)
{
    if (count < 3)
        return;
    int top = 0, bottom = 0;
    for (int i = 1; i < count; i++) {
        if (points[i].y < points[top].y)
            top = i;
        if (points[i].y > points[bottom].y)
            bottom = i;
    }
    const int from = std::max(firstAtOrAfter(points[top].y), clip.top);
    const int to = std::min(firstAtOrAfter(points[bottom].y), clip.bottom);
    if (from >= to)
        return;
    Chain one(points, count, top, bottom, 1), other(points, count, top, bottom, -1);
    for (int y = from; y < to; y++) {
        double a = one.xAt(y), b = other.xAt(y);
        if (a > b)
            std::swap(a, b);
        const int left = std::max(firstAtOrAfter(a), clip.left), right = std::min(firstAtOrAfter(b), clip.right);
        out.add(y, left, right - left);
    }
}

void fillPolygonSpans(SpanList &out, const SpanClip &clip, const LinePoint *points, int count, bool winding)
{
    thread_local std::vector<PathPoint> path;
    path.clear();
    for (int i = 0; i < count; i++)
        path.push_back({double(points[i].x), double(points[i].y)});
    fillPathSpans(out, clip, path.data(), count, winding);
}
