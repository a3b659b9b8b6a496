/*
 * Clips each added rectangle to the bounds, drops it when a stored rectangle already covers it,
 * drops stored rectangles it covers, and collapses the list into its bounding box once it passes
 * kMaxRects; take() hands the whole list over.
 */
#include "platform/SurfaceDamage.h"

#include <algorithm>
#include <utility>

void SurfaceDamage::add(const QRect &rect)
{
    const QRect r = rect & m_bounds;
    if (r.isEmpty())
        return;
    for (const QRect &have : m_rects)
        if (have.contains(r))
            return;
    m_rects.erase(std::remove_if(m_rects.begin(), m_rects.end(), [&](const QRect &have) { return r.contains(have); }),
                  m_rects.end());
    m_rects.push_back(r);
    if (m_rects.size() > kMaxRects) {
        const QRect all = boundingRect();
        m_rects.assign(1, all);
    }
}

QRect SurfaceDamage::boundingRect() const
{
    QRect all;
    for (const QRect &r : m_rects)
        all |= r;
    return all;
}

std::vector<QRect> SurfaceDamage::take()
{
    std::vector<QRect> taken;
    // Reserved before the swap, so the emptied m_rects that is refilled afterwards starts with
    // room for kMaxRects + 1 entries.
    taken.reserve(kMaxRects + 1);
    std::swap(taken, m_rects);
    return taken;
}
