#pragma once

// Pictures for hacks that show or distort one: a picture file drawn into a drawable, and the desktop
// grab, which in this system leaves the destination as it is (hacks take their picture from files).

#include <drowsel/ombrel.h>

DROWSEL_BEGIN_DECLS

// Draws the picture file (UTF-8 path) into the drawable: cleared, scaled to fit, centred and upright.
// geom_ret, when given, receives the rectangle the picture occupies. Returns 0, leaving the drawable
// untouched, when the file cannot be read, is not a whole picture, or is too large to decode.
Bool drowsel_load_image_file(Screen *, Window, Drawable, const char *filename, XRectangle *geom_ret);
// Leaves the destination as it was: there is no desktop capture here.
void drowsel_grab_desktop_image(Screen *, Window, Drawable);

// The names hacks know these by.
Bool osx_load_image_file(Screen *, Window, Drawable, const char *filename, XRectangle *geom_ret);
void osx_grab_desktop_image(Screen *, Window, Drawable);

DROWSEL_END_DECLS
