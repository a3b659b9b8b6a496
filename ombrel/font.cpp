// Font records: queried copies of their metrics, freeing, and the private copy a graphics context holds.
#include "ombrel/FontCatalog.h"
#include "ombrel/font_private.h"
#include "ombrel/ombrel_private.h"

#include <cstdlib>
#include <cstring>

namespace {

// The new table is zeroed, and the last entry is not copied, so the zero sentinel counted by
// ombrel_per_char_entries stays zero in the copy.
XCharStruct *copyPerChar(const XFontStruct &fs)
{
    auto *per_char = static_cast<XCharStruct *>(calloc(ombrel_per_char_entries(fs), sizeof(XCharStruct)));
    memcpy(per_char, fs.per_char, (ombrel_per_char_entries(fs) - 1) * sizeof(XCharStruct));
    return per_char;
}

} // namespace

XFontStruct *XLoadQueryFont(Display *dpy, const char *name)
{
    Font fid = XLoadFont(dpy, name);
    // A name that loads no font gives null. Otherwise the caller receives its own XFontStruct, to
    // be freed with XFreeFont.
    return fid ? XQueryFont(dpy, fid) : nullptr;
}

XFontStruct *XQueryFont(Display *, Font fid)
{
    // The struct copy still points at the font's per_char table, so that pointer is replaced at
    // once with a private table, which XFreeFontInfo frees.
    auto *fs = static_cast<XFontStruct *>(malloc(sizeof(XFontStruct)));
    *fs = fid->metrics;
    fs->per_char = copyPerChar(fid->metrics);
    return fs;
}

int XFreeFontInfo(char **names, XFontStruct *info, int n)
{
    if (names) {
        for (int i = 0; i < n; ++i)
            free(names[i]);
        free(names);
    }
    if (info) {
        for (int i = 0; i < n; ++i)
            free(info[i].per_char);
        free(info);
    }
    return 0;
}

char **XListFonts(Display *, const char *pattern, int maxnames, int *count_ret)
{
    *count_ret = 0;
    if (!pattern || maxnames <= 0)
        return nullptr;
    std::vector<std::string> names = FontCatalog::system().list(pattern, maxnames);
    if (names.empty())
        return nullptr;
    // The extra zeroed slot ends the list with null, which XFreeFontNames walks up to.
    auto **list = static_cast<char **>(calloc(names.size() + 1, sizeof(char *)));
    for (size_t i = 0; i < names.size(); ++i)
        list[i] = strdup(names[i].c_str());
    *count_ret = int(names.size());
    return list;
}

int XFreeFontNames(char **list)
{
    if (list) {
        for (char **name = list; *name; ++name)
            free(*name);
        free(list);
    }
    return 1;
}

int XFreeFont(Display *dpy, XFontStruct *fs)
{
    // fid is read before the struct holding it is freed.
    Font fid = fs->fid;
    XFreeFontInfo(nullptr, fs, 1);
    XUnloadFont(dpy, fid);
    return 0;
}

int XUnloadFont(Display *, Font fid)
{
    free(fid->ps_name);
    free(fid->metrics.per_char);
    delete fid;  // gives back the face reference too
    return 0;
}

int XSetFont(Display *dpy, GC gc, Font fid)
{
    // Copy before unloading the old font: the font given may be the context's own copy.
    Font copy = nullptr;
    if (fid) {
        // The copy shares the face, glyphs and bitmap through shared pointers but gets its own
        // name and per_char table. Its metrics.fid points at itself, so unloading the copy frees
        // only the copy.
        copy = new ombrel_Font(*fid);
        copy->ps_name = strdup(fid->ps_name);
        copy->metrics.per_char = copyPerChar(fid->metrics);
        copy->metrics.fid = copy;
    }
    if (gc->gcv.font)
        XUnloadFont(dpy, gc->gcv.font);
    gc->gcv.font = copy;
    return 0;
}
