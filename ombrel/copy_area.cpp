// XCopyArea and XCopyPlane: rectangles between drawables, or within one, under the destination GC.
#include "ombrel/GCPainter.h"

#include <algorithm>
#include <vector>

namespace {

// The part of a copy whose source pixels exist: the source rectangle cut to the source drawable (and its
// surface), the destination moved with it. What lies outside the source is left alone in the destination.
struct CopyArea {
    int sx, sy, dx, dy, width, height;
};

bool cut_to_source(Drawable src, int src_x, int src_y, unsigned int width, unsigned int height, int dst_x,
                   int dst_y, CopyArea *area)
{
    int column, row;
    device_origin(src, &column, &row);
    const int left = std::max(0, -column), top = std::max(0, -row);
    const int right = std::min(int(src->frame.size.width), src->context->width() - column);
    const int bottom = std::min(int(src->frame.size.height), src->context->height() - row);
    const int x0 = std::max(src_x, left), y0 = std::max(src_y, top);
    const int x1 = int(std::min<long>(long(src_x) + std::min(width, 65535u), right));
    const int y1 = int(std::min<long>(long(src_y) + std::min(height, 65535u), bottom));
    if (x0 >= x1 || y0 >= y1)
        return false;
    *area = {x0, y0, dst_x + (x0 - src_x), dst_y + (y0 - src_y), x1 - x0, y1 - y0};
    return true;
}

// The source rows, read before anything is written, so a copy within one drawable may overlap itself.
std::vector<uint32_t> read_source(Drawable src, const CopyArea &a)
{
    int column, row;
    device_origin(src, &column, &row);
    std::vector<uint32_t> pixels(size_t(a.width) * size_t(a.height));
    for (int y = 0; y < a.height; y++) {
        const uint32_t *line = src->context->scanLine(row + a.sy + y) + column + a.sx;
        std::copy(line, line + a.width, pixels.begin() + std::ptrdiff_t(y) * a.width);
    }
    return pixels;
}

// Combines the part of the source rectangle that exists with the destination under the GC:
// combine(function, row, source, x0, x1) writes pixels x0 .. x1 - 1 of a destination row, source pointing at
// the source pixel for destination x = 0.
template <typename Combine>
void copy_rows(Drawable src, Drawable dst, GC gc, int src_x, int src_y, unsigned int width, unsigned int height,
               int dst_x, int dst_y, Combine combine)
{
    CopyArea a;
    if (!cut_to_source(src, src_x, src_y, width, height, dst_x, dst_y, &a))
        return;
    GCPainter painter(dst, gc);
    if (painter.paintsNothing())
        return;
    const std::vector<uint32_t> source = read_source(src, a);
    for (int y = 0; y < a.height; y++) {
        const uint32_t *line = source.data() + std::ptrdiff_t(y) * a.width - a.dx;
        painter.forEachVisible(a.dy + y, a.dx, a.width,
                               [&](uint32_t *row, int x0, int x1) { combine(painter, row, line, x0, x1); });
    }
}

} // namespace

int XCopyArea(Display *, Drawable src, Drawable dst, GC gc, int src_x, int src_y, unsigned int width,
              unsigned int height, int dst_x, int dst_y)
{
    if ((drawable_depth(src) == 1) != (drawable_depth(dst) == 1))
        drowsel_fatal("XCopyArea: source of depth %d, destination of depth %d", drawable_depth(src),
                      drawable_depth(dst));
    copy_rows(src, dst, gc, src_x, src_y, width, height, dst_x, dst_y,
              [](const GCPainter &painter, uint32_t *row, const uint32_t *line, int x0, int x1) {
                  painter.function().combine(row + x0, line + x0, x1 - x0);
              });
    return 0;
}

// One bit plane of the source: set bits paint the foreground, clear ones the background.
int XCopyPlane(Display *, Drawable src, Drawable dst, GC gc, int src_x, int src_y, unsigned int width,
               unsigned int height, int dst_x, int dst_y, unsigned long plane)
{
    const int depth = drawable_depth(src);
    const unsigned long planes = depth >= 32 ? 0xfffffffful : (1ul << depth) - 1;
    if (plane == 0 || (plane & (plane - 1)) || (plane & ~planes))
        drowsel_fatal("XCopyPlane: %#lx is not one plane of a drawable of depth %d", plane, depth);
    // Depth-1 pixels are stored with every plane clear or set.
    const uint32_t bit = depth == 1 ? 1u : uint32_t(plane);
    copy_rows(src, dst, gc, src_x, src_y, width, height, dst_x, dst_y,
              [&](const GCPainter &painter, uint32_t *row, const uint32_t *line, int x0, int x1) {
                  const uint32_t foreground = painter.sourceOf(gc->gcv.foreground);
                  const uint32_t background = painter.sourceOf(gc->gcv.background);
                  for (int x = x0; x < x1; x++)
                      row[x] = painter.function().apply(row[x], (line[x] & bit) ? foreground : background);
              });
    return 0;
}
