#pragma once

// The decoder without its fatal ending, for callers that must survive any input (fuzzing).

#include <drowsel/minixpm.h>

#include <string>

// As minixpm_to_ximage, but a malformed picture gives null with the message that would have ended the
// program in *error (which stays empty when the only trouble was size or memory).
XImage *minixpm_decode(Display *, Visual *, Colormap, int depth, unsigned long transparent_color,
                       const char *const *data, int *width_ret, int *height_ret, unsigned long **pixels_ret,
                       int *npixels_ret, unsigned char **mask_ret, std::string *error);

// Pictures above these sizes are refused as too large (null, like a failed allocation).
constexpr int kMiniXpmMaxSide = 65534;
constexpr long kMiniXpmMaxPixels = 64L * 1024 * 1024;
