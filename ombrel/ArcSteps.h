#pragma once

// What the arc generators share: X's angle units and the stepping of a filled ellipse's rows, as an X server
// steps them. Terms are 64-bit, so large ellipses step as exactly as small ones.

#include "ombrel/ArcSpans.h"

#include <cmath>
#include <cstdint>

namespace arc_steps {

using i64 = int64_t;

constexpr int kFullCircle = 360 * 64;
constexpr int kHalfCircle = 180 * 64;
constexpr int kQuadrant = 90 * 64;
constexpr int kQuadrant3 = 270 * 64;
constexpr int kOctant = 45 * 64;

inline double angleSin(int angle)
{
    return std::sin(angle * (M_PI / 11520.0));
}

inline double angleCos(int angle)
{
    return std::cos(angle * (M_PI / 11520.0));
}

// Steps an ellipse inscribed in the arc's box from its top row to its middle: each step gives the half
// width of one row, mirrored about the centre for the row below the middle.
struct EllipseRows {
    i64 x = 0, y = 0, e = 0, xk = 0, xm = 0, yk = 0, ym = 0;
    int dx = 0, dy = 0, xorg = 0, yorg = 0;

    EllipseRows() = default;

    // The rows of a filled arc's ellipse.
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

    // The rows of a filled circle slw across whose middle lies on a pixel row (dy 1) or between two, the
    // stepping of a wide circle's outer and inner edges.
    static EllipseRows circle(int slw, int dy, int dx)
    {
        EllipseRows rows;
        rows.dx = dx, rows.dy = dy, rows.xorg = rows.yorg = 0;
        rows.xm = rows.ym = 8;
        rows.y = slw >> 1;
        rows.yk = rows.y << 3;
        if (dy) {
            rows.xk = 0;
            rows.e = (slw & 1) ? -1 : -(rows.y << 2) - 2;
        } else {
            rows.y++;
            rows.yk += 4;
            rows.xk = -4;
            rows.e = (slw & 1) ? -(rows.y << 2) - 3 : -(rows.y << 3);
        }
        return rows;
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

} // namespace arc_steps
