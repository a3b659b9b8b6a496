#pragma once

// Palettes for hacks that draw with X colours: ramps and closed paths in HSV space, random smooth,
// uniform and random palettes, allocated read-only or (where the colormap has them) as writable cells,
// shrinking the request until it fits.

#include <drowsel/ombrel.h>

DROWSEL_BEGIN_DECLS

// Frees the pixels of n colours.
void free_colors(Display *, Colormap, XColor *colors, int ncolors);

// Allocates as many writable cells as it can, up to *ncolorsP, and stores how many it got there.
void allocate_writable_colors(Display *, Colormap, unsigned long *pixels, int *ncolorsP);

// *ncolorsP is the size of the array on entry and the number of colours made on return.
void make_color_ramp(Display *, Colormap, int h1, double s1, double v1, int h2, double s2, double v2,
                     XColor *colors, int *ncolorsP, Bool closed_p, Bool allocate_p, Bool writable_p);
void make_color_loop(Display *, Colormap, int h0, double s0, double v0, int h1, double s1, double v1, int h2,
                     double s2, double v2, XColor *colors, int *ncolorsP, Bool allocate_p, Bool writable_p);

// writable_pP may be null (read-only); it is cleared when the palette falls back to read-only colours.
void make_smooth_colormap(Display *, Visual *, Colormap, XColor *colors, int *ncolorsP, Bool allocate_p,
                          Bool *writable_pP, Bool verbose_p);
void make_uniform_colormap(Display *, Visual *, Colormap, XColor *colors, int *ncolorsP, Bool allocate_p,
                           Bool *writable_pP, Bool verbose_p);
void make_random_colormap(Display *, Visual *, Colormap, XColor *colors, int *ncolorsP, Bool bright_p,
                          Bool allocate_p, Bool *writable_pP, Bool verbose_p);

// Shifts the colours of a writable palette by distance entries; each entry keeps its pixel.
void rotate_colors(Display *, Colormap, XColor *colors, int ncolors, int distance);

// ---------------------------------------------------------------------------------------------------
// Building blocks of the palettes, reached directly by tests only.

// A closed path through npoints HSV points (at most 49 are used).
void make_color_path(Display *, Colormap, int npoints, int *h, double *s, double *v, XColor *colors,
                     int *ncolorsP, Bool allocate_p, Bool writable_p);

// The smaller count tried after an allocation of ncolors fails; 0 means give up.
int reduce_color_count(int ncolors);

// The colormap calls the palettes make. They are the display's own unless a test substitutes others:
// the emulated display never runs out of colours and has no writable cells, so the shortfall and
// writable paths can only be exercised this way.
struct colormap_calls {
    Status (*alloc_color)(Display *, Colormap, XColor *);
    Status (*alloc_color_cells)(Display *, Colormap, Bool contig, unsigned long *plane_masks, unsigned int nplanes,
                                unsigned long *pixels, unsigned int npixels);
    int (*store_colors)(Display *, Colormap, XColor *colors, int n);
    int (*free_colors)(Display *, Colormap, unsigned long *pixels, int npixels, unsigned long planes);
};
// Null restores the display's own calls.
void set_colormap_calls(const struct colormap_calls *calls);

DROWSEL_END_DECLS
