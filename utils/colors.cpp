// Palettes of X colours: built in HSV space, allocated read-only or as writable cells, shrunk by a fixed
// ladder until the colormap can hold them.
#include <drowsel/colors.h>

#include <drowsel/screenhack.h>
#include "platform/PlatformLog.h"
#include <drowsel/hsv.h>
#include <drowsel/yarandom.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Flags telling the X colour calls that red, green and blue are all set; colours built here carry
// them.
constexpr char kAllComponents = DoRed | DoGreen | DoBlue;
constexpr int kMaxPathPoints = 49;
// Bound on the random draws make_smooth_colormap may make, counted over all points and all redrawn
// sets, before it asserts.
constexpr int kMaxPointPicks = 10000;

const colormap_calls kDisplayCalls = {XAllocColor, XAllocColorCells, XStoreColors, XFreeColors};
// Every allocation, store and free in this file goes through this table; it starts at the Xlib
// calls, and set_colormap_calls swaps it.
const colormap_calls *s_calls = &kDisplayCalls;

void setHsv(XColor &color, int h, double s, double v)
{
    hsv_to_rgb(h, s, v, &color.red, &color.green, &color.blue);
    color.flags = kAllComponents;
}

// All ncolors colours, all or nothing: writable cells in one request, or read-only colours one by one.
bool allocateAll(Display *dpy, Colormap cmap, XColor *colors, int ncolors, bool writable_p)
{
    // A zero or negative count succeeds at once with nothing allocated.
    if (ncolors <= 0)
        return true;
    if (writable_p) {
        std::vector<unsigned long> pixels(size_t(ncolors), 0);
        if (!s_calls->alloc_color_cells(dpy, cmap, False, nullptr, 0, pixels.data(), unsigned(ncolors)))
            return false;
        for (int i = 0; i < ncolors; i++)
            colors[i].pixel = pixels[size_t(i)];
        // Writable cells hold no chosen colour until the RGB values are stored into the pixels
        // just obtained.
        s_calls->store_colors(dpy, cmap, colors, ncolors);
        return true;
    }
    for (int i = 0; i < ncolors; i++) {
        if (!s_calls->alloc_color(dpy, cmap, &colors[i])) {
            // Gives back the i colours already granted, so a failure leaves none of this request
            // allocated.
            free_colors(dpy, cmap, colors, i);
            return false;
        }
    }
    return true;
}

// Read-only colours one by one until the first refusal; returns how many were allocated.
int allocateReadOnlyPrefix(Display *dpy, Colormap cmap, XColor *colors, int ncolors)
{
    int i = 0;
    while (i < ncolors && s_calls->alloc_color(dpy, cmap, &colors[i]))
        i++;
    return i;
}

void complain(int wanted, int got, Bool wanted_writable, Bool got_writable)
{
    // Silent when the shortfall is under ten: wanting 64 and getting 55 says nothing (55 > 54),
    // but getting 54 logs.
    if (got > wanted - 10)
        return;
    if (wanted_writable && !got_writable)
        platform_log("%s: wanted %d writable colors; got %d read-only colors.", progname, wanted, got);
    else
        platform_log("%s: wanted %d%s colors; got %d.", progname, wanted, got_writable ? " writable" : "", got);
}

// A visual without writable cells cannot give any: ask for read-only colours from the start.
void dropWritableWithoutCells(Display *dpy, Visual *visual, Bool *writable_pP, bool wanted_writable)
{
    Screen *screen = dpy ? XDefaultScreenOfDisplay(dpy) : nullptr;
    if (wanted_writable && !has_writable_cells(screen, visual))
        *writable_pP = False;
}

Bool flagValue(const Bool *writable_pP)
{
    // A missing flag reads as False, so no writable cells are asked for.
    return writable_pP ? *writable_pP : False;
}

} // namespace

void set_colormap_calls(const colormap_calls *calls)
{
    s_calls = calls ? calls : &kDisplayCalls;
}

// The shrinking ladder of every retry loop here: large counts drop fast and small ones by one,
// while 2 or less gives 0, which ends the loops; 200 goes to 180, 160, 150, and 12 goes to 10, 9,
// and so on down to 3, 2, 0.
int reduce_color_count(int ncolors)
{
    if (ncolors > 170)
        return ncolors - 20;
    if (ncolors > 100)
        return ncolors - 10;
    if (ncolors > 75)
        return ncolors - 5;
    if (ncolors > 25)
        return ncolors - 3;
    if (ncolors > 10)
        return ncolors - 2;
    if (ncolors > 2)
        return ncolors - 1;
    return 0;
}

void free_colors(Display *dpy, Colormap cmap, XColor *colors, int ncolors)
{
    if (ncolors <= 0)
        return;
    std::vector<unsigned long> pixels(static_cast<size_t>(ncolors));
    for (int i = 0; i < ncolors; i++)
        pixels[size_t(i)] = colors[i].pixel;
    s_calls->free_colors(dpy, cmap, pixels.data(), ncolors, 0);
}

void allocate_writable_colors(Display *dpy, Colormap cmap, unsigned long *pixels, int *ncolorsP)
{
    int desired = *ncolorsP;
    int got = 0;
    int request = desired;
    *ncolorsP = 0;
    // Asks for everything still missing and halves the request on each refusal, keeping what was
    // granted: wanting 100, a refused 100 becomes 50, and once 50 is granted the next ask is the
    // remaining 50.
    while (got < desired && request > 0) {
        if (request > desired - got)
            request = desired - got;
        // Granted pixels are packed from pixels[0] on, so the first *ncolorsP entries are valid on
        // return.
        if (s_calls->alloc_color_cells(dpy, cmap, False, nullptr, 0, pixels + got, unsigned(request)))
            got += request;
        else
            request /= 2;
    }
    *ncolorsP += got;
}

void make_color_ramp(Display *dpy, Colormap cmap, int h1, double s1, double v1, int h2, double s2, double v2,
                     XColor *colors, int *ncolorsP, Bool closed_p, Bool allocate_p, Bool writable_p)
{
    int total = *ncolorsP;
    // A closed ramp of no colours would still compute its first entry: make nothing instead.
    if (total <= 0) {
        *ncolorsP = 0;
        return;
    }
    Bool wanted_writable = allocate_p && writable_p;
    // A closed ramp has only total/2+1 distinct colours, the rest retracing them: 10 colours means
    // 6 wanted.
    int wanted = closed_p ? total / 2 + 1 : total;
    double dh = double(h2) - h1, ds = s2 - s1, dv = v2 - v1;
    int n = 0;

    while (true) {
        // Cleared on every attempt so no pixel from a refused attempt lingers in the array.
        memset(colors, 0, size_t(total) * sizeof(*colors));
        // The step divides by n, so the end point itself is never reached: an open ramp of 10 from
        // hue 0 to 359 gives 0, 35, 71 and on to 323.
        n = closed_p ? total / 2 + 1 : total;
        // For a closed ramp with total 10, n is 6, and entries 6 to 9 later copy entries 4, 3, 2
        // and 1, walking back toward the start without repeating it.
        for (int i = 0; i < n; i++)
            setHsv(colors[i], int(h1 + i * dh / n), s1 + i * ds / n, v1 + i * dv / n);
        // The way back of a closed ramp retraces the way out.
        if (closed_p)
            for (int i = n; i < total; i++)
                colors[i] = colors[total - i];

        if (!allocate_p)
            return;
        // allocateAll frees its own partial grabs, so each retry starts with nothing held.
        if (allocateAll(dpy, cmap, colors, total, writable_p))
            break;

        total = reduce_color_count(total);
        *ncolorsP = total;
        if (total <= 0) {
            n = 0;
            break;
        }
    }

    // A writable request that got nothing returns quietly, leaving the caller to retry with
    // read-only colours as the colormap makers do.
    if (n == 0 && wanted_writable)
        return;
    complain(wanted, n, wanted_writable, wanted_writable && writable_p);
}

void make_color_path(Display *dpy, Colormap cmap, int npoints, int *h, double *s, double *v, XColor *colors,
                     int *ncolorsP, Bool allocate_p, Bool writable_p)
{
    int total = *ncolorsP;
    if (npoints <= 0) {
        *ncolorsP = 0;
        return;
    }
    if (npoints == 2) {
        make_color_ramp(dpy, cmap, h[0], s[0], v[0], h[1], s[1], v[1], colors, ncolorsP, True, allocate_p,
                        writable_p);
        return;
    }
    if (npoints > kMaxPathPoints)
        npoints = kMaxPathPoints;

    double DH[kMaxPathPoints], edge[kMaxPathPoints], ratio[kMaxPathPoints];
    double dh[kMaxPathPoints], ds[kMaxPathPoints], dv[kMaxPathPoints];
    int ncolors[kMaxPathPoints];

    while (true) {
        // Hue distance as a fraction of a turn, the shorter way about the circle.
        for (int i = 0; i < npoints; i++) {
            int j = (i + 1) % npoints;
            // Example: hues 350 and 10 give 340/360, about 0.94, folded to about 0.06, the 20
            // degrees the short way.
            DH[i] = std::fabs(double(h[i]) - h[j]) / 360;
            if (DH[i] > 0.5)
                DH[i] = 0.5 - (DH[i] - 0.5);
        }

        double circumference = 0;
        for (int i = 0; i < npoints; i++) {
            int j = (i + 1) % npoints;
            edge[i] = std::sqrt((s[j] - s[i]) * (s[j] - s[i]) + DH[i] * DH[i] + (v[j] - v[i]) * (v[j] - v[i]));
            circumference += edge[i];
        }

        // Points that all coincide leave no way to go: every attempt fails until the count runs out.
        if (!(circumference < 0.0001)) {
            double sum = 0;
            for (int i = 0; i < npoints; i++) {
                ratio[i] = edge[i] / circumference;
                sum += ratio[i];
            }
            DROWSEL_ASSERT(sum >= 0.99999 && sum <= 1.00001, "edge ratios sum to %g, not 1", sum);

            for (int i = 0; i < npoints; i++) {
                int j = (i + 1) % npoints;
                // Colours per edge follow edge length but are truncated, so three equal edges of a
                // 100-colour path get 33 each and only 99 are made.
                ncolors[i] = int(total * ratio[i]);
                if (ncolors[i] > 0) {
                    // Per-step deltas stop one step short of the next point, which begins its own
                    // edge.
                    dh[i] = 360 * DH[i] / ncolors[i];
                    ds[i] = (s[j] - s[i]) / ncolors[i];
                    dv[i] = (v[j] - v[i]) / ncolors[i];
                }
            }

            if (*ncolorsP > 0)
                memset(colors, 0, size_t(*ncolorsP) * sizeof(*colors));
            int k = 0;
            for (int i = 0; i < npoints; i++) {
                int j = (i + 1) % npoints;
                int d = h[j] - h[i];
                // The shorter way about the hue circle; half a turn goes the direct way.
                int direction = ((d >= 0 && d <= 180) || d < -180) ? 1 : -1;
                for (int m = 0; m < ncolors[i] && k < total; m++) {
                    double hh = h[i] + m * dh[i] * direction;
                    if (hh < 0)
                        hh += 360;
                    setHsv(colors[k], int(hh), s[i] + m * ds[i], v[i] + m * dv[i]);
                    k++;
                }
            }

            if (*ncolorsP > k) {
                *ncolorsP = k;
                if (k <= 0)
                    return;
            }
            if (!allocate_p)
                return;
            if (allocateAll(dpy, cmap, colors, *ncolorsP, writable_p))
                return;
        }

        total = reduce_color_count(total);
        *ncolorsP = total;
        if (total <= 0)
            return;
    }
}

// Three points make a closed loop through all three and back to the first.
void make_color_loop(Display *dpy, Colormap cmap, int h0, double s0, double v0, int h1, double s1, double v1, int h2,
                     double s2, double v2, XColor *colors, int *ncolorsP, Bool allocate_p, Bool writable_p)
{
    int h[3] = {h0, h1, h2};
    double s[3] = {s0, s1, s2};
    double v[3] = {v0, v1, v2};
    make_color_path(dpy, cmap, 3, h, s, v, colors, ncolorsP, allocate_p, writable_p);
}

void make_smooth_colormap(Display *dpy, Visual *visual, Colormap cmap, XColor *colors, int *ncolorsP,
                          Bool allocate_p, Bool *writable_pP, Bool verbose_p)
{
    int n = *ncolorsP;
    bool wanted_writable = allocate_p && writable_pP && *writable_pP;
    if (n <= 0)
        return;

    int npoints;
    // r runs from 0 to 19: six values give 2 points, ten give 3, three give 4 and one gives 5.
    unsigned r = ya_random() % 20;
    if (r <= 5)
        npoints = 2;
    else if (r <= 15)
        npoints = 3;
    else if (r <= 18)
        npoints = 4;
    else
        npoints = 5;

    int h[5];
    double s[5], v[5];
    int picks = 0;
    // Points spread well apart, neither too grey nor too dark on average.
    while (true) {
        double totalS = 0, totalV = 0;
        for (int i = 0; i < npoints; i++) {
            while (true) {
                picks++;
                DROWSEL_ASSERT(picks <= kMaxPointPicks, "no spread of points after %d picks", kMaxPointPicks);
                h[i] = int(ya_random() % 360);
                s[i] = random_fraction(1.0);
                v[i] = random_fraction(0.8) + 0.2;
                if (i == 0)
                    break;
                // Each point is checked against the one before it, but the last one against point
                // 0, so the closing edge is spread out; with 2 points both rules pick point 0.
                int j = (i + 1 == npoints) ? 0 : i - 1;
                double dh = std::fabs(h[j] / 360.0 - h[i] / 360.0);
                if (dh > 0.5)
                    dh = 0.5 - (dh - 0.5);
                double distance = std::sqrt(dh * dh + (s[j] - s[i]) * (s[j] - s[i]) + (v[j] - v[i]) * (v[j] - v[i]));
                if (distance >= 0.2)
                    break;
            }
            totalS += s[i];
            totalV += v[i];
        }
        // A set whose mean saturation is under 0.2 or whose mean value is under 0.3 is drawn again
        // in full.
        if (totalS / npoints >= 0.2 && totalV / npoints >= 0.3)
            break;
    }

    dropWritableWithoutCells(dpy, visual, writable_pP, wanted_writable);
    make_color_path(dpy, cmap, npoints, h, s, v, colors, &n, allocate_p, flagValue(writable_pP));
    // Writable cells that could not be had at all fall back to read-only colours with the full
    // count, and *writable_pP tells the caller which kind it got.
    if (allocate_p && n == 0 && flagValue(writable_pP)) {
        *writable_pP = False;
        n = *ncolorsP;
        make_color_path(dpy, cmap, npoints, h, s, v, colors, &n, allocate_p, False);
    }

    if (verbose_p)
        complain(*ncolorsP, n, wanted_writable, wanted_writable && *writable_pP);
    *ncolorsP = n;
}

void make_uniform_colormap(Display *dpy, Visual *visual, Colormap cmap, XColor *colors, int *ncolorsP,
                           Bool allocate_p, Bool *writable_pP, Bool verbose_p)
{
    int n = *ncolorsP;
    bool wanted_writable = allocate_p && writable_pP && *writable_pP;
    // Saturation and value each fall in 0.66 to 0.99; they are drawn before the count is checked,
    // so the random sequence advances even when nothing is made.
    double S = double(ya_random() % 34 + 66) / 100.0;
    double V = double(ya_random() % 34 + 66) / 100.0;
    if (*ncolorsP <= 0)
        return;

    dropWritableWithoutCells(dpy, visual, writable_pP, wanted_writable);
    // An open ramp from hue 0 to 359 covers the whole circle without repeating the first hue.
    make_color_ramp(dpy, cmap, 0, S, V, 359, S, V, colors, &n, False, allocate_p, flagValue(writable_pP));
    if (allocate_p && n == 0 && flagValue(writable_pP)) {
        *writable_pP = False;
        n = *ncolorsP;
        make_color_ramp(dpy, cmap, 0, S, V, 359, S, V, colors, &n, False, allocate_p, False);
    }

    if (verbose_p)
        complain(*ncolorsP, n, wanted_writable, wanted_writable && *writable_pP);
    *ncolorsP = n;
}

void make_random_colormap(Display *dpy, Visual *visual, Colormap cmap, XColor *colors, int *ncolorsP, Bool bright_p,
                          Bool allocate_p, Bool *writable_pP, Bool verbose_p)
{
    int n = *ncolorsP;
    bool wanted_writable = allocate_p && writable_pP && *writable_pP;
    if (n <= 0)
        return;
    dropWritableWithoutCells(dpy, visual, writable_pP, wanted_writable);

    for (int i = 0; i < n; i++) {
        // Drawn one by one, in a fixed order, so that a seed gives the same palette everywhere.
        if (bright_p) {
            int hue = int(ya_random() % 360);
            // Bright colours take saturation 0.30 to 0.99 and value 0.66 to 0.99.
            double sat = double(ya_random() % 70 + 30) / 100.0;
            double val = double(ya_random() % 34 + 66) / 100.0;
            setHsv(colors[i], hue, sat, val);
        } else {
            colors[i].flags = kAllComponents;
            colors[i].red = (unsigned short)(ya_random() % 65535);
            colors[i].green = (unsigned short)(ya_random() % 65535);
            colors[i].blue = (unsigned short)(ya_random() % 65535);
        }
    }

    if (!allocate_p)
        return;

    while (true) {
        if (flagValue(writable_pP)) {
            std::vector<unsigned long> pixels(size_t(n), 0);
            // Unlike the ramps, partial success is kept: n becomes the number of cells actually
            // granted.
            allocate_writable_colors(dpy, cmap, pixels.data(), &n);
            for (int i = 0; i < n; i++)
                colors[i].pixel = pixels[size_t(i)];
            if (n > 0)
                s_calls->store_colors(dpy, cmap, colors, n);
        } else {
            n = allocateReadOnlyPrefix(dpy, cmap, colors, n);
        }
        // Only a total writable failure retries, read-only and with the full count that *ncolorsP
        // still holds.
        if (n == 0 && flagValue(writable_pP)) {
            *writable_pP = False;
            n = *ncolorsP;
            continue;
        }
        break;
    }

    if (verbose_p)
        complain(*ncolorsP, n, wanted_writable, wanted_writable && *writable_pP);
    *ncolorsP = n;
}

void rotate_colors(Display *dpy, Colormap cmap, XColor *colors, int ncolors, int distance)
{
    if (ncolors < 2)
        return;
    std::vector<XColor> rotated(static_cast<size_t>(ncolors));
    for (int i = 0; i < ncolors; i++) {
        // Entry i takes the colour from i - distance, wrapped: with 5 colours and distance 2,
        // entry 0 takes entry 3; long long keeps the subtraction from overflowing.
        long long from = ((long long)i - distance) % ncolors;
        if (from < 0)
            from += ncolors;
        rotated[size_t(i)] = colors[from];
        // Each slot keeps its own pixel, so only what the pixels show changes and the drawing
        // shifts colour without being redrawn.
        rotated[size_t(i)].pixel = colors[i].pixel;
    }
    s_calls->store_colors(dpy, cmap, rotated.data(), ncolors);
    XFlush(dpy);
    memcpy(colors, rotated.data(), size_t(ncolors) * sizeof(*colors));
}
