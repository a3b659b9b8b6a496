#pragma once

// Embedded XPM pictures as images laid out for GL texture upload: bottom row first, each pixel one
// 32-bit word with red in the low byte and alpha (0 where transparent) in the high byte.

#include <drowsel/ombrel.h>

DROWSEL_BEGIN_DECLS

// Null when the picture is too large to hold.
XImage *xpm_to_ximage(Display *, Visual *, Colormap, const char *const *data);
// Reading XPM files is not supported: prints a message and exits.
DROWSEL_NORETURN XImage *xpm_file_to_ximage(Display *, Visual *, Colormap, const char *filename);

DROWSEL_END_DECLS
