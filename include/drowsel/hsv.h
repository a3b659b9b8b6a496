#pragma once

// Conversions between HSV and 16-bit RGB. Hue in degrees (any int, taken modulo 360); saturation and
// value in [0, 1]; components 0 … 65535.

#include <drowsel/cdefs.h>

DROWSEL_BEGIN_DECLS

void hsv_to_rgb(int h, double s, double v, unsigned short *r, unsigned short *g, unsigned short *b);
void rgb_to_hsv(unsigned short r, unsigned short g, unsigned short b, int *h, double *s, double *v);

DROWSEL_END_DECLS
