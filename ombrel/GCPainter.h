#pragma once

// Writes pixels of one drawable under a GC's function, plane mask and clip: the part of painting that spans,
// rectangles, area copies and images share. Rows are reached through their pointers; what was painted is
// reported as damage once, when the painter goes.

#include "ombrel/PixelFunction.h"
#include "ombrel/drawing_private.h"
#include "platform/RasterBlend.h"

#include <algorithm>

class GCPainter {
public:
    GCPainter(Drawable d, GC gc);
    ~GCPainter();
    GCPainter(const GCPainter &) = delete;
    GCPainter &operator=(const GCPainter &) = delete;

    const PixelFunction &function() const { return m_function; }
    // Nothing this GC paints changes a pixel (GXnoop, or no planes).
    bool paintsNothing() const { return m_function.isNoop() || m_right <= m_left || m_bottom <= m_top; }

    // Calls paint(row, x0, x1) for each run of pixels x0 .. x1 - 1 of row y (drawable coordinates) that lies
    // on the drawable and inside the clip; row points at the row's pixel x = 0.
    template <typename Paint>
    void forEachVisible(int y, int x, int width, Paint paint)
    {
        if (y < m_top || y >= m_bottom)
            return;
        int x0 = std::max(x, m_left), x1 = std::min(x + width, m_right);
        if (x0 >= x1)
            return;
        uint32_t *row = m_context->scanLine(m_row + y) + m_column;
        if (!m_clip) {
            paintRun(row, y, x0, x1, paint);
            return;
        }
        const int cy = y - m_clipY;
        // The band holding row cy: the first rectangle that reaches it (bands are sorted and share tops).
        auto band = std::lower_bound(m_clip->begin(), m_clip->end(), cy,
                                     [](const QRect &r, int row) { return r.bottom() < row; });
        for (auto r = band; r != m_clip->end() && r->top() <= cy; ++r) {
            const int a = std::max(x0, r->left() + m_clipX), b = std::min(x1, r->right() + 1 + m_clipX);
            if (a < b)
                paintRun(row, y, a, b, paint);
        }
    }

    // n pixels from row in the pixel value's colour: with alpha allowed, a translucent value under GXcopy blends
    // over what is there (the emulation's own extension); otherwise its colour planes go through the function.
    void fillSolid(uint32_t *row, int n, unsigned long pixel) const
    {
        const uint32_t alpha = m_alphaAllowed ? uint32_t(pixel >> 24) & 0xff : 0xff;
        if (alpha == 0xff || !m_function.copies()) {
            m_function.fill(row, n, sourceOf(pixel));
            return;
        }
        const uint32_t colour = sourceOf(pixel) | PixelFunction::kAlpha;
        for (int i = 0; i < n; i++)
            row[i] = RasterBlend::mix(row[i], colour, alpha + (alpha >> 7));
    }

    // The colour planes a pixel value paints with on this drawable.
    uint32_t sourceOf(unsigned long pixel) const
    {
        if (m_mono)
            return (pixel & 1) ? PixelFunction::kColorPlanes : 0u;
        return uint32_t(pixel) & PixelFunction::kColorPlanes;
    }

private:
    template <typename Paint>
    void paintRun(uint32_t *row, int y, int x0, int x1, Paint &paint)
    {
        paint(row, x0, x1);
        m_damageLeft = std::min(m_damageLeft, x0);
        m_damageRight = std::max(m_damageRight, x1);
        m_damageTop = std::min(m_damageTop, y);
        m_damageBottom = std::max(m_damageBottom, y + 1);
    }

    Drawable m_drawable;
    GraphicsContext *m_context;
    PixelFunction m_function;
    bool m_mono;
    bool m_alphaAllowed;
    int m_column = 0, m_row = 0; // the drawable's origin in device pixels
    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0; // what of the drawable lies on its surface
    const std::vector<QRect> *m_clip = nullptr;
    int m_clipX = 0, m_clipY = 0;
    int m_damageLeft, m_damageTop, m_damageRight, m_damageBottom;
};
