#pragma once

#include "platform/PlatformExport.h"

#include <QRect>

#include <vector>

// The rectangles of a surface that drawing touched since they were last taken, in device pixels, each
// clipped to the surface. Kept short and cheap to add to: a rectangle inside one already there adds
// nothing, and past kMaxRects the list folds into its bounding box (one larger upload costs less than
// many small ones, and a frame that touches that much is seldom small).
class DROWSEL_PLATFORM_API SurfaceDamage {
public:
    static constexpr size_t kMaxRects = 16;

    // The surface's size: later rectangles are clipped to it.
    void setBounds(const QSize &size) { m_bounds = QRect(QPoint(0, 0), size); }
    void add(const QRect &rect);
    // Everything, as after a resize.
    void addAll() { add(m_bounds); }

    bool isEmpty() const { return m_rects.empty(); }
    const std::vector<QRect> &rects() const { return m_rects; }
    QRect boundingRect() const;
    // The rectangles, leaving the list empty.
    std::vector<QRect> take();

private:
    QRect m_bounds;
    std::vector<QRect> m_rects;
};
