#pragma once

// The part of a side that is the same on both: the case registry, and drawing one case on a fresh pixmap.
// Included once per side, after that side's header.

#include <cstring>

namespace ORACLE_SIDE {

std::vector<Case> &registry()
{
    static std::vector<Case> cases;
    return cases;
}

std::vector<std::pair<int, int>> &exactPoints()
{
    static std::vector<std::pair<int, int>> points;
    return points;
}

std::vector<OracleCaseInfo> caseInfos()
{
    std::vector<OracleCaseInfo> infos;
    for (const Case &c : registry())
        infos.push_back({c.name, c.tolerance});
    return infos;
}

const Case *findCase(const std::string &name)
{
    for (const Case &c : registry())
        if (name == c.name)
            return &c;
    return nullptr;
}

// The pixmap every case starts from: depth 24, filled with the oracle's background by a GC of its own.
Pixmap startingPixmap(Display *dpy, Drawable root)
{
    Pixmap p = XCreatePixmap(dpy, root, kOracleSize, kOracleSize, 24);
    GC fill = XCreateGC(dpy, p, 0, nullptr);
    XSetForeground(dpy, fill, kOracleBackground);
    XFillRectangle(dpy, p, fill, 0, 0, kOracleSize, kOracleSize);
    XFreeGC(dpy, fill);
    return p;
}

void readBack(Display *dpy, Pixmap p, OracleDrawing *drawing)
{
    XImage *image = XGetImage(dpy, p, 0, 0, kOracleSize, kOracleSize, AllPlanes, ZPixmap);
    if (!image) {
        drawing->error = "XGetImage returned no image";
        return;
    }
    drawing->pixels.resize(size_t(kOracleSize) * kOracleSize);
    for (int y = 0; y < kOracleSize; y++)
        for (int x = 0; x < kOracleSize; x++)
            drawing->pixels[size_t(y) * kOracleSize + size_t(x)] = uint32_t(XGetPixel(image, x, y)) & 0xffffffu;
    XDestroyImage(image);
}

} // namespace ORACLE_SIDE
