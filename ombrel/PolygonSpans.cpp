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

void fillPolygonSpans(SpanList &out, const SpanClip &clip, const LinePoint *points, int count, bool winding)
{
    thread_local std::vector<PathPoint> path;
    path.clear();
    for (int i = 0; i < count; i++)
        path.push_back({double(points[i].x), double(points[i].y)});
    fillPathSpans(out, clip, path.data(), count, winding);
}
