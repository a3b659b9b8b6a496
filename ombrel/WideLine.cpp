// Wide lines.
#include "ombrel/WideLine.h"

#include "ombrel/PolygonSpans.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr double kOn = 1e-7; // as for polygons: a centre this close to an edge is on it

// Enum values of the hack-facing header, kept local so this file needs no X header.
constexpr int kCapRound = 2, kCapProjecting = 3;
constexpr int kJoinMiter = 0, kJoinRound = 1;

// Below this angle between two segments a miter join is drawn beveled.
const double kMiterLimitCos = std::cos(11.0 * M_PI / 180.0);

struct Vec {
    double x, y;
};

// A segment of the line, with its direction and its half-width normal.
struct Piece {
    Vec a, b;
    Vec dir;    // unit, from a to b
    Vec normal; // half the width long, at right angles to dir
    double length;
};

Piece makePiece(Vec a, Vec b, double half)
{
    Piece p{a, b, {b.x - a.x, b.y - a.y}, {0, 0}, 0};
    p.length = std::hypot(p.dir.x, p.dir.y);
    p.dir.x /= p.length, p.dir.y /= p.length;
    p.normal = {-p.dir.y * half, p.dir.x * half};
    return p;
}

// The band of the piece between distances from and to along it from its start.
void fillBand(SpanList &out, const SpanClip &clip, const Piece &p, double from, double to)
{
    const Vec a{p.a.x + p.dir.x * from, p.a.y + p.dir.y * from}, b{p.a.x + p.dir.x * to, p.a.y + p.dir.y * to};
    const PathPoint quad[4] = {{a.x + p.normal.x, a.y + p.normal.y},
                               {b.x + p.normal.x, b.y + p.normal.y},
                               {b.x - p.normal.x, b.y - p.normal.y},
                               {a.x - p.normal.x, a.y - p.normal.y}};
    fillConvexSpans(out, clip, quad, 4);
}

void fillHalfDisc(SpanList &out, const SpanClip &clip, double cx, double cy, double diameter, Vec outward);

// The cap at distance `at` along the piece, facing outward (+1 along the piece, -1 back); butt and projecting
// caps are part of the band.
void fillCap(SpanList &out, const SpanClip &clip, int cap, const Piece &p, double at, double half, double outward)
{
    if (cap == kCapRound)
        fillHalfDisc(out, clip, p.a.x + p.dir.x * at, p.a.y + p.dir.y * at, 2 * half,
                     {p.dir.x * outward, p.dir.y * outward});
}

// The join at the end of `in` where `next` begins.
void fillJoin(SpanList &out, const SpanClip &clip, const WideLineStyle &style, const Piece &in, const Piece &next,
              double half)
{
    const Vec at = in.b;
    const int join = style.join;
    if (style.easyWidthOne) {
        // The server leaves the join to the lines when either of them runs right (or straight down) from it,
        // and draws the one joint pixel for round and bevel joins.
        if (next.dir.x > 0 || (next.dir.x == 0 && next.dir.y > 0) || in.dir.x < 0 || (in.dir.x == 0 && in.dir.y < 0))
            return;
        if (join != kJoinRound && in.dir.x * next.dir.y - in.dir.y * next.dir.x == 0)
            return;
        if (join != kJoinMiter) {
            if (clip.contains(int(at.x), int(at.y)))
                out.add(int(at.y), int(at.x), 1);
            return;
        }
    }
    if (join == kJoinRound) {
        fillDiscSpans(out, clip, at.x, at.y, 2 * half);
        return;
    }
    const double cross = in.dir.x * next.dir.y - in.dir.y * next.dir.x;
    if (cross == 0)
        return; // straight on: the bands meet flush (a reversal has no outside to fill)
    const double side = cross > 0 ? -1 : 1; // the outer side, where the bands leave a notch
    const Vec c1{at.x + side * in.normal.x, at.y + side * in.normal.y};
    const Vec c2{at.x + side * next.normal.x, at.y + side * next.normal.y};
    // The angle between the two segments, seen from the join.
    const double cosAngle = -(in.dir.x * next.dir.x + in.dir.y * next.dir.y);
    if (join == kJoinMiter && cosAngle < kMiterLimitCos) {
        const double scale = 1 / (1 - cosAngle); // 1 + the normals' dot product, over half squared
        const Vec tip{at.x + side * (in.normal.x + next.normal.x) * scale, at.y + side * (in.normal.y + next.normal.y) * scale};
        const PathPoint quad[4] = {{at.x, at.y}, {c1.x, c1.y}, {tip.x, tip.y}, {c2.x, c2.y}};
        fillConvexSpans(out, clip, quad, 4);
        return;
    }
    const PathPoint triangle[3] = {{at.x, at.y}, {c1.x, c1.y}, {c2.x, c2.y}};
    fillConvexSpans(out, clip, triangle, 3);
}

// A line of one point: a disc for round caps, a square for projecting ones, nothing for butt.
void fillDot(SpanList &out, const SpanClip &clip, int cap, LinePoint at, double half)
{
    if (cap == kCapRound) {
        fillDiscSpans(out, clip, at.x, at.y, 2 * half);
    } else if (cap == kCapProjecting) {
        const PathPoint square[4] = {{at.x - half, at.y - half}, {at.x + half, at.y - half}, {at.x + half, at.y + half},
                                     {at.x - half, at.y + half}};
        fillConvexSpans(out, clip, square, 4);
    }
}

} // namespace

namespace {

void discRows(SpanList &out, const SpanClip &clip, double cx, double cy, double diameter)
{
    const double r = diameter / 2, rr = r * r;
    const int from = std::max(int(std::ceil(cy - r - kOn)), clip.top);
    const int to = std::min(int(std::ceil(cy + r - kOn)), clip.bottom);
    for (int y = from; y < to; y++) {
        const double dy = y - cy, h2 = rr - dy * dy;
        if (h2 < kOn) {
            // The topmost point, where the circle is level with the interior below, is inside.
            if (h2 > -kOn && dy < 0 && cx == std::floor(cx) && clip.left <= cx && cx < clip.right)
                out.add(y, int(cx), 1);
            continue;
        }
        const double h = std::sqrt(h2);
        const int left = std::max(int(std::ceil(cx - h - kOn)), clip.left);
        const int right = std::min(int(std::ceil(cx + h - kOn)), clip.right);
        out.add(y, left, right - left);
    }
}

// The half of a disc on the outward side of the line through its centre across `outward` (a unit vector):
// a round cap, which reaches no further back than the end it caps.
void fillHalfDisc(SpanList &out, const SpanClip &clip, double cx, double cy, double diameter, Vec outward)
{
    thread_local SpanList disc;
    disc.clear();
    discRows(disc, clip, cx, cy, diameter);
    for (const OmbrelSpan &s : disc.spans()) {
        // Pixels x of row y with (x - cx) * outward.x + (y - cy) * outward.y >= 0.
        const double across = (s.y - cy) * outward.y;
        int left = s.x, right = s.x + s.width;
        if (std::fabs(outward.x) < kOn) {
            if (across < -kOn)
                continue;
        } else if (outward.x > 0) {
            left = std::max(left, int(std::ceil(cx - across / outward.x - kOn)));
        } else {
            right = std::min(right, int(std::floor(cx - across / outward.x + kOn)) + 1);
        }
        out.add(s.y, left, right - left);
    }
}

} // namespace

void fillDiscSpans(SpanList &out, const SpanClip &clip, double cx, double cy, double diameter)
{
    // Line ends and joins sit on whole pixels: their discs are one shape per width, moved.
    thread_local SpanList shape;
    thread_local double shapeDiameter = -1;
    if (cx != std::floor(cx) || cy != std::floor(cy) || std::fabs(cx) > 1e6 || std::fabs(cy) > 1e6) {
        discRows(out, clip, cx, cy, diameter);
        return;
    }
    SpanList &disc = shape;
    if (shapeDiameter != diameter) {
        disc.clear();
        discRows(disc, {INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2}, 0, 0, diameter);
        shapeDiameter = diameter;
    }
    const int x = int(cx), y = int(cy);
    for (const OmbrelSpan &s : disc.spans()) {
        const int row = s.y + y;
        if (row < clip.top || row >= clip.bottom)
            continue;
        const int left = std::max(s.x + x, clip.left), right = std::min(s.x + x + s.width, clip.right);
        out.add(row, left, right - left);
    }
}

namespace {

// Adds the spans of one line to out with each pixel once, row by row: the pieces come as runs of rows each,
// so a count by row and a few spans per row to order beat sorting them all.
void addNormalized(const SpanList &pieces, SpanList &out)
{
    const std::vector<OmbrelSpan> &spans = pieces.spans();
    if (spans.empty())
        return;
    int top = spans[0].y, bottom = top;
    for (const OmbrelSpan &s : spans)
        top = std::min(top, s.y), bottom = std::max(bottom, s.y);
    thread_local std::vector<int> starts;
    thread_local std::vector<OmbrelSpan> byRow;
    starts.assign(size_t(bottom - top) + 2, 0);
    for (const OmbrelSpan &s : spans)
        starts[size_t(s.y - top) + 1]++;
    for (size_t r = 1; r < starts.size(); r++)
        starts[r] += starts[r - 1];
    byRow.resize(spans.size());
    {
        thread_local std::vector<int> next;
        next.assign(starts.begin(), starts.end() - 1);
        for (const OmbrelSpan &s : spans)
            byRow[size_t(next[size_t(s.y - top)]++)] = s;
    }
    for (size_t r = 0; r + 1 < starts.size(); r++) {
        OmbrelSpan *row = byRow.data() + starts[r], *end = byRow.data() + starts[r + 1];
        for (OmbrelSpan *a = row + 1; a < end; a++) // a few spans: insertion sort by x
            for (OmbrelSpan *b = a; b > row && b->x < (b - 1)->x; b--)
                std::swap(*b, *(b - 1));
        for (OmbrelSpan *a = row; a < end;) {
            int from = a->x, to = a->x + a->width;
            for (a++; a < end && a->x <= to; a++)
                to = std::max(to, a->x + a->width);
            out.add(row->y, from, to - from);
        }
    }
}

void wideLinePieces(const LineSpans &out, const SpanClip &clip, const WideLineStyle &style, const LinePoint *points,
                    int count)
{
    if (count <= 0)
        return;
    const double half = style.width / 2.0;
    // The segments that have a length; repeated points add nothing.
    thread_local std::vector<LinePoint> path;
    path.clear();
    for (int i = 0; i < count; i++)
        if (path.empty() || points[i] != path.back())
            path.push_back(points[i]);
    if (path.size() == 1) {
        fillDot(*out.on, clip, style.cap, path[0], half);
        return;
    }
    const bool closed = path.size() > 2 && path.back() == path.front();
    thread_local std::vector<Piece> pieces;
    pieces.clear();
    for (size_t i = 0; i + 1 < path.size(); i++)
        pieces.push_back(makePiece({double(path[i].x), double(path[i].y)},
                                   {double(path[i + 1].x), double(path[i + 1].y)}, half));
    const size_t n = pieces.size();
    if (!out.dash || out.dash->dashes.empty()) {
        SpanList &spans = *out.on;
        for (size_t i = 0; i < n; i++) {
            const Piece &p = pieces[i];
            const double before = !closed && i == 0 && style.cap == kCapProjecting ? half : 0;
            const double after = !closed && i == n - 1 && style.cap == kCapProjecting ? half : 0;
            fillBand(spans, clip, p, -before, p.length + after);
            if (i + 1 < n || closed)
                fillJoin(spans, clip, style, p, pieces[(i + 1) % n], half);
        }
        if (!closed) {
            fillCap(spans, clip, style.cap, pieces[0], 0, half, -1);
            fillCap(spans, clip, style.cap, pieces[n - 1], pieces[n - 1].length, half, 1);
        }
        return;
    }
    // Dashed: the pattern runs along the segments' lengths; each dash is a band with its own ends.
    const DashPattern &pattern = *out.dash;
    const int period = pattern.period();
    std::vector<double> bounds; // dash boundaries along the whole line
    const int wrap = std::max(period, 1);
    double position = (pattern.offset % wrap + wrap) % wrap; // where along the pattern the line starts
    size_t index = 0;
    bool even = true;
    double remaining = pattern.dashes[0];
    while (position >= remaining) {
        position -= remaining;
        index = (index + 1) % pattern.dashes.size();
        even = !even;
        remaining = pattern.dashes[index];
    }
    remaining -= position;
    const int dashCap = out.off ? 1 : style.cap; // where even and odd dashes meet, butt ends
    double start = 0; // along the current piece
    for (size_t i = 0; i < n; i++) {
        const Piece &p = pieces[i];
        const bool firstPiece = i == 0 && !closed, lastPiece = i == n - 1 && !closed;
        start = 0;
        while (true) {
            const double end = std::min(p.length, start + remaining);
            const bool reachesEnd = start + remaining >= p.length;
            SpanList *list = even ? out.on : out.off;
            if (list) {
                const bool lineStart = firstPiece && start == 0, lineEnd = lastPiece && reachesEnd;
                const int startCap = lineStart ? style.cap : (start == 0 ? -1 : dashCap);
                const int endCap = lineEnd ? style.cap : (reachesEnd ? -1 : dashCap);
                const double before = startCap == kCapProjecting ? half : 0;
                const double after = endCap == kCapProjecting ? half : 0;
                fillBand(*list, clip, p, start - before, end + after);
                if (startCap >= 0)
                    fillCap(*list, clip, startCap, p, start, half, -1);
                if (endCap >= 0)
                    fillCap(*list, clip, endCap, p, end, half, 1);
                if (reachesEnd && (i + 1 < n || closed))
                    fillJoin(*list, clip, style, p, pieces[(i + 1) % n], half);
                if (out.flush)
                    out.flush();
            }
            if (!reachesEnd) {
                remaining -= end - start;
                start = end;
                index = (index + 1) % pattern.dashes.size();
                even = !even;
                remaining = pattern.dashes[index];
            } else {
                // The server carries whole pixels of the dash over to the next segment.
                remaining = std::floor(remaining - (p.length - start));
                if (remaining <= 0) {
                    index = (index + 1) % pattern.dashes.size();
                    even = !even;
                    remaining = pattern.dashes[index];
                }
                break;
            }
        }
    }
}

} // namespace

void wideLineSpans(const LineSpans &out, const SpanClip &clip, const WideLineStyle &style, const LinePoint *points,
                   int count)
{
    thread_local SpanList on, off;
    on.clear();
    off.clear();
    const auto hand = [&] {
        addNormalized(on, *out.on);
        if (out.off)
            addNormalized(off, *out.off);
    };
    // Flushed, each dash is handed over (and painted) as it is drawn.
    std::function<void()> flush;
    if (out.flush) {
        flush = [&] {
            hand();
            on.clear();
            off.clear();
            out.flush();
        };
    }
    wideLinePieces(LineSpans{&on, out.off ? &off : nullptr, out.dash, flush}, clip, style, points, count);
    hand();
}
