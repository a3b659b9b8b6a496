#pragma once

// Embedded XPM pictures as pixmaps for a window, with a depth-1 mask of their opaque part.

#include <drowsel/ombrel.h>

DROWSEL_BEGIN_DECLS

// A pixmap of the window's depth holding the picture; width_ret, height_ret and mask_ret (white where the
// picture is opaque) are filled where given. None (and a None mask, sizes 0) when the picture is too
// large to hold.
Pixmap xpm_data_to_pixmap(Display *, Window, const char *const *data, int *width_ret, int *height_ret,
                          Pixmap *mask_ret);
// Reading XPM files is not supported: prints a message and exits.
DROWSEL_NORETURN Pixmap xpm_file_to_pixmap(Display *, Window, const char *filename, int *width_ret, int *height_ret,
                                            Pixmap *mask_ret);

DROWSEL_END_DECLS
