// Filled arcs, stepped the way an X server steps them: the ellipse row by row with an integer error term,
// pie and chord edges as integer lines, so hacks get the very pixels the server paints.
#include "ombrel/ArcSteps.h"

#include <cmath>

using namespace arc_steps;

namespace {

// One straight edge of a pie or chord, stepped a row at a time.
struct SliceEdge {
    // Each row moves x by stepx whole columns and takes the remainder dx off the error term e.
    // When e runs out, x moves one more column by deltax and e is reloaded with dy. After arcEdge,
    // dx holds the remainder of the slope, not the slope.
    i64 x = 0, stepx = 0, deltax = 0, e = 0, dy = 0, dx = 0;

    // Example: stepx 0, dx 1, dy 3, e 3 gives e 2, 1, 0, so x moves one column every third row.
    // Edges set up with dx -1 and e 0 only see e grow, so their x never moves.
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

// Rows are counted as y from the middle. The top half paints rows with y in [minTopY, maxTopY] and
// the bottom half rows in [minBotY, maxBotY]; a min above its max empties that half. edgeNTop says
// which half an edge clips. A flip flag paints the parts outside the two edges instead of between
// them.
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
    // This gives x = ceil(xady / dy) - 1 with e in [1, dy]. Example: xady -5, dy 3 gives x -2, e
    // 1; xady 6, dy 3 gives x 1, e 3.
    if (xady <= 0)
        edge->x = -((-xady) / edge->dy + 1);
    else
        edge->x = (xady - 1) / edge->dy;
    edge->e = xady - edge->x * edge->dy;
    // When the edge runs against the direction of stepping, the error is mirrored, so it stays in
    // [1, dy].
    if ((top && edge->dx < 0) || (!top && edge->dx > 0))
        edge->e = edge->dy - edge->e + 1;
    if (left)
        edge->x++;
    edge->x += arc.x + (arc.width >> 1);
    // Splits the slope into whole columns per row and a remainder. Example: dx 7, dy 3 gives stepx
    // 2, dx 1, deltax 1; dx -7 gives stepx -2, dx 1, deltax -1.
    if (edge->dx > 0) {
        edge->deltax = 1;
        edge->stepx = edge->dx / edge->dy;
        edge->dx = edge->dx % edge->dy;
    } else {
        edge->deltax = -1;
        edge->stepx = -((-edge->dx) / edge->dy);
        edge->dx = (-edge->dx) % edge->dy;
    }
    // The lower half is walked in the opposite vertical direction, so both moves reverse.
    if (!top) {
        edge->deltax = -edge->deltax;
        edge->stepx = -edge->stepx;
    }
}

// The slope, as integers, of the line from the centre to the arc's point at angle.
void angleSlope(int angle, int width, int height, i64 *dxp, i64 *dyp)
{
    // XArc angles are in 64ths of a degree. The four quarter angles get exact unit slopes, with no
    // rounding.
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
    // The larger of the two terms becomes 32768 and the other is rounded to match. Example: ddx 3,
    // ddy 1 gives dx 32768, dy 10923.
    const double scale = ddy > ddx ? ddy : ddx;
    i64 dx = i64(std::floor(ddx * 32768 / scale + 0.5)), dy = i64(std::floor(ddy * 32768 / scale + 0.5));
    *dxp = negativeDx ? -dx : dx;
    *dyp = negativeDy ? -dy : dy;
}

void pieEdge(const XArc &arc, int angle, SliceEdge *edge, bool top, bool left)
{
    i64 dx, dy;
    angleSlope(angle, arc.width, arc.height, &dx, &dy);
    // A level edge is parked at column -65536 or 65536. dx -1 with e 0 keeps it there for every
    // row.
    if (dy == 0) {
        edge->x = left ? -65536 : 65536;
        edge->stepx = 0, edge->e = 0, edge->dx = -1;
        return;
    }
    // An upright edge sits on the centre column, moved one column by the width's parity and the
    // side it bounds.
    if (dx == 0) {
        edge->x = arc.x + (arc.width >> 1);
        if (left && (arc.width & 1))
            edge->x++;
        else if (!left && !(arc.width & 1))
            edge->x--;
        edge->stepx = 0, edge->e = 0, edge->dx = -1;
        return;
    }
    // dy is made positive so every edge steps rows the same way. The slope is doubled so that k
    // can hold the centre's half-pixel offset for odd sizes.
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
    // Quarter-angle ends are whole in half pixels, so doubling them is exact. Any other end is
    // scaled to 32768, as in angleSlope.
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
        // Both edges sit at column 65536, where neither one ever clips, so only the row limits cut
        // the chord.
        slice->edge1Top = true;
        edge1 = SliceEdge{65536, 0, 0, 0, 0, 0};
        slice->edge2 = edge1;
        slice->edge2Top = false;
    } else if (!edge1.dx) {
        // An upright chord.
        if (signdy < 0)
            x1 -= 1.0;
        // Both edges share one column: one clips the top half and the other the bottom half.
        edge1 = SliceEdge{i64(std::ceil(x1)) + arc.x + (arc.width >> 1), 0, 0, 0, 0, 0};
        slice->edge1Top = signdy < 0;
        slice->edge2Top = !slice->edge1Top;
        slice->edge2 = edge1;
    } else {
        // The slope's sign is the product of the two signs, so a run that is negative on both axes
        // keeps dx positive.
        if (signdx < 0)
            edge1.dx = -edge1.dx;
        if (signdy < 0)
            edge1.dx = -edge1.dx;
        // k is the line's offset through the chord's midpoint, in the edge's scaled units.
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
    // An edge clips the top half when its angle is below the half circle. At exactly the half
    // circle, angle2 still counts as top but angle1 does not.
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
        // Both ends lie in one half. If angle2 comes before angle1, the slice wraps through the
        // other half: that half stays whole, and the row in this half is painted outside the
        // edges. Otherwise the other half is emptied by pushing its min past its max.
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
    // The remainder keeps the sign of angle, hence the second step. Example: -64 wraps to
    // kFullCircle - 64.
    angle %= kFullCircle;
    return angle < 0 ? angle + kFullCircle : angle;
}

void fillSlice(const XArc &arc, int arcMode, SpanList &out)
{
    // A negative extent is turned around so that angle1 to angle2 runs counterclockwise. Example:
    // angle1 90°, extent -30° becomes 60° to 90° (in 64ths of a degree).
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
    // With an odd height, the bottom half also takes y 0, the middle row.
    slice.minBotY = 1 - (arc.height & 1);
    slice.maxBotY = slice.maxTopY - 1;
    slice.flipTop = slice.flipBot = false;
    if (arcMode == ArcPieSlice)
        pieSlice(arc, angle1, angle2, &slice);
    else
        chordSlice(arc, angle1, angle2, &slice);

    EllipseRows rows(arc);
    int ya, xl, xr, width;
    // Edges that cross inside a row leave r < l; that span is dropped.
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
        // The edges must step on every row, even rows outside the limits, or they fall out of step
        // with the ellipse.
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

} // namespace

void fillArcSpans(const XArc &arc, int arcMode, SpanList &out)
{
    // Nothing is painted for a zero extent, a zero width or height, or a width of 1 with an odd
    // height.
    if (!arc.angle2 || !arc.width || !arc.height || (arc.width == 1 && (arc.height & 1)))
        return;
    // An extent of a full circle or more in either direction paints the whole ellipse without
    // edges.
    if (arc.angle2 < kFullCircle && arc.angle2 > -kFullCircle) {
        fillSlice(arc, arcMode, out);
        return;
    }
    EllipseRows rows(arc);
    while (rows.y > 0) {
        const int width = rows.step();
        const int left = rows.xorg - int(rows.x);
        out.add(rows.yorg - int(rows.y), left, width);
        // With an even height, the last row (y 0) would land on the top row already added, so the
        // mirror is skipped there. It is also skipped for a row whose error test leaves it empty.
        if (rows.lowerRow(width))
            out.add(rows.yorg + int(rows.y) + rows.dy, left, width);
    }
}
