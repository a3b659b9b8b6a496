// Text extents from a font's per-character table alone.
#include <drowsel/ombrel.h>

int XTextExtents(XFontStruct *fs, const char *s, int n, int *dir_ret, int *ascent_ret, int *descent_ret,
                 XCharStruct *overall)
{
    *overall = XCharStruct{};
    // A negative length measures as the empty string.
    for (int i = 0; s && i < n; ++i) {
        unsigned int c = (unsigned char)s[i];
        if (c < fs->min_char_or_byte2 || c > fs->max_char_or_byte2)
            c = fs->default_char & 0xff;
        const XCharStruct &e = fs->per_char[c - fs->min_char_or_byte2];
        if (i == 0) {
            *overall = e;
            continue;
        }
        if (e.ascent > overall->ascent)
            overall->ascent = e.ascent;
        if (e.descent > overall->descent)
            overall->descent = e.descent;
        if (overall->width + e.lbearing < overall->lbearing)
            overall->lbearing = short(overall->width + e.lbearing);
        if (overall->width + e.rbearing > overall->rbearing)
            overall->rbearing = short(overall->width + e.rbearing);
        overall->width = short(overall->width + e.width);
    }
    *dir_ret = 0;
    *ascent_ret = fs->ascent;
    *descent_ret = fs->descent;
    return 0;
}

int XTextWidth(XFontStruct *fs, const char *s, int n)
{
    int dir, ascent, descent;
    XCharStruct overall;
    XTextExtents(fs, s, n, &dir, &ascent, &descent, &overall);
    return overall.width;
}
