/*
 * Converts between HSV, with hue in whole degrees and saturation and value in 0..1, and RGB with
 * 16-bit components as XColor holds them. hsv_to_rgb clamps saturation and value, wraps any hue
 * into 0..359 and builds the colour from the 60-degree sector the hue falls in. rgb_to_hsv picks
 * the sector from the largest component and gives greys hue 0 and saturation 0. Both truncate
 * rather than round.
 */
#include <drowsel/hsv.h>

void hsv_to_rgb(int h, double s, double v, unsigned short *r, unsigned short *g, unsigned short *b)
{
    if (s < 0)
        s = 0;
    if (v < 0)
        v = 0;
    if (s > 1)
        s = 1;
    if (v > 1)
        v = 1;

    // Hues below zero turn the other way about the circle, so every hue lands in one of the six sectors.
    int hue = h % 360;
    if (hue < 0)
        hue += 360;
    double H = hue / 60.0;
    int i = int(H);
    // Example: hue 90 gives sector 1 with f 0.5, so green is v, red v(1 - s/2) and blue v(1 - s).
    double f = H - i;
    double p1 = v * (1 - s);
    double p2 = v * (1 - (s * f));
    double p3 = v * (1 - (s * (1 - f)));

    double R, G, B;
    switch (i) {
    case 0: R = v; G = p3; B = p1; break;
    case 1: R = p2; G = v; B = p1; break;
    case 2: R = p1; G = v; B = p3; break;
    case 3: R = p1; G = p2; B = v; break;
    case 4: R = p3; G = p1; B = v; break;
    default: R = v; G = p1; B = p2; break;
    }
    *r = (unsigned short)(R * 65535);
    *g = (unsigned short)(G * 65535);
    *b = (unsigned short)(B * 65535);
}

void rgb_to_hsv(unsigned short r, unsigned short g, unsigned short b, int *h, double *s, double *v)
{
    double R = r / 65535.0, G = g / 65535.0, B = b / 65535.0;

    double cmax = R;
    int largest = 1;
    if (cmax < G) {
        cmax = G;
        largest = 2;
    }
    if (cmax < B) {
        cmax = B;
        largest = 3;
    }
    double cmin = R;
    if (cmin > G)
        cmin = G;
    if (cmin > B)
        cmin = B;

    *v = cmax;
    double spread = cmax - cmin;
    if (spread == 0) {
        *s = 0;
        *h = 0;
        return;
    }
    *s = spread / cmax;
    double H;
    if (largest == 1)
        H = (G - B) / spread;
    else if (largest == 2)
        H = 2 + (B - R) / spread;
    else
        H = 4 + (R - G) / spread;
    if (H < 0)
        H += 6;
    *h = int(H * 60);
}
