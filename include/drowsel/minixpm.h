#pragma once

// A small decoder for XPM pictures embedded in a hack as an array of strings: one character per pixel,
// colors given as "c #RRGGBB", "m #RRGGBB" or "None" (transparent).

#include <drowsel/ombrel.h>

DROWSEL_BEGIN_DECLS

// Decodes data into a new image of the given depth. width_ret and height_ret receive the size; pixels_ret
// a new array of the allocated pixels (the caller frees it) and npixels_ret how many there are. With
// mask_ret, it receives a new bit mask, (width + 7) / 8 bytes a row, least significant bit first, set
// where the picture is opaque (the caller frees it; it stays null when memory is short).
// A malformed picture ends the program with a message; a picture too large to hold gives null.
XImage *minixpm_to_ximage(Display *, Visual *, Colormap, int depth, unsigned long transparent_color,
                          const char *const *data, int *width_ret, int *height_ret, unsigned long **pixels_ret,
                          int *npixels_ret, unsigned char **mask_ret);

DROWSEL_END_DECLS
