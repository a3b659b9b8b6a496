// Text extents from a font's per-character table alone.
#include "ombrel/font_private.h"

namespace {

const XCharStruct *existing(const XFontStruct *fs, unsigned byte1, unsigned byte2)
{
    if (!fs->per_char || byte1 < fs->min_byte1 || byte1 > fs->max_byte1 || byte2 < fs->min_char_or_byte2
        || byte2 > fs->max_char_or_byte2)
        return nullptr;
    // Rows are laid out one per first byte, each holding max - min + 1 entries. For example, with
    // byte2 from 32 to 126 (95 per row) and min_byte1 0, byte1 1 and byte2 40 give 95 + 8 = 103.
    const XCharStruct *cs = &fs->per_char[(byte1 - fs->min_byte1) * (fs->max_char_or_byte2 - fs->min_char_or_byte2 + 1)
                                          + byte2 - fs->min_char_or_byte2];
    // X marks a character the font lacks with all-zero metrics.
    if (cs->width == 0 && cs->lbearing == 0 && cs->rbearing == 0 && cs->ascent == 0 && cs->descent == 0)
        return nullptr;
    return cs;
}

} // namespace

// Lookup order: the byte itself in row 0, then default_char. In a single-row font only
// default_char's low byte is used; otherwise its high byte picks the row.
const XCharStruct *ombrel_char_metrics(const XFontStruct *fs, unsigned char c)
{
    // An 8-bit string's bytes are the second bytes of row 0.
    if (const XCharStruct *cs = existing(fs, 0, c))
        return cs;
    if (fs->min_byte1 == 0 && fs->max_byte1 == 0)
        return existing(fs, 0, fs->default_char & 0xff);
    return existing(fs, fs->default_char >> 8, fs->default_char & 0xff);
}

int XTextExtents(XFontStruct *fs, const char *s, int n, int *dir_ret, int *ascent_ret, int *descent_ret,
                 XCharStruct *overall)
{
    *overall = XCharStruct{};
    // The first character present supplies every field as it stands, bearings included. Each later
    // one extends the result from the pen position, which is the running width.
    bool first = true;
    // A negative length measures as the empty string.
    for (int i = 0; s && i < n; ++i) {
        const XCharStruct *e = ombrel_char_metrics(fs, (unsigned char)s[i]);
        if (!e)
            continue;
        if (first) {
            *overall = *e;
            first = false;
            continue;
        }
        if (e->ascent > overall->ascent)
            overall->ascent = e->ascent;
        if (e->descent > overall->descent)
            overall->descent = e->descent;
        // Bearings are offsets from each character's own origin, so the running width is added
        // first. For example, a running width of 10 and an rbearing of 7 give 17, which replaces a
        // smaller overall rbearing.
        if (overall->width + e->lbearing < overall->lbearing)
            overall->lbearing = short(overall->width + e->lbearing);
        if (overall->width + e->rbearing > overall->rbearing)
            overall->rbearing = short(overall->width + e->rbearing);
        // Characters missing with no default character are skipped and add no width.
        overall->width = short(overall->width + e->width);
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

Status XQueryTextExtents(Display *, Font fid, const char *s, int n, int *dir_ret, int *ascent_ret,
                         int *descent_ret, XCharStruct *overall)
{
    XTextExtents(&fid->metrics, s, n, dir_ret, ascent_ret, descent_ret, overall);
    // Always reports success, measuring with the font record's own metrics.
    return 1;
}
