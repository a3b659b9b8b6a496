#pragma once


#include <cstddef>
#include <cstdint>
#include <vector>

// How an ellipse of whole-pixel diameters covers the pixels of its box, row by row: a run of edge pixels with
// their weights (256ths), then a solid run, then the edge run mirrored. The ellipse is centred as X centres
// an arc's, on pixel centres, so its box of whole pixels is one pixel wider and taller than it. Rows at the top and bottom,
// where the outline is nearly flat, are one weighted run instead. Coverage is exact across each row and
// sampled on a few lines down it. Every ellipse of one size covers its box the same way, so masks are
// made once per size and kept.
class EllipseMask {
public:
    struct Row {
        int edgeStart = 0, edgeCount = 0; // weighted run, from the box's left edge
        int solidStart = 0, solidCount = 0;
        bool mirrored = false; // the weighted run repeats, reversed, at the right
        int weightOffset = 0;
    };

    // The ellipse width x height pixels across; its box is one larger each way.
    EllipseMask(int width, int height);
    // The mask of that size, made on first use; it stays valid until the next call. The masks kept take at
    // most about kCacheBudget bytes beyond the small sizes' table (one mask larger than that is kept alone).
    static const EllipseMask &cached(int width, int height);
    static constexpr size_t kCacheBudget = 8u << 20;
    // Bytes held by the masks kept now.
    static size_t cachedBytes();
    // Bytes this mask holds.
    size_t bytes() const { return sizeof(*this) + m_rows.capacity() * sizeof(Row) + m_weights.capacity() * sizeof(uint16_t); }

    // The box's size.
    int width() const { return m_width; }
    int height() const { return m_height; }
    const Row &row(int r) const { return m_rows[size_t(r)]; }
    // The weights of a row's run, padded with zeros to a multiple of four, and the same reversed.
    const uint16_t *weights(const Row &row) const { return m_weights.data() + row.weightOffset; }
    const uint16_t *mirroredWeights(const Row &row) const
    {
        return m_weights.data() + row.weightOffset + padded(row.edgeCount);
    }

private:
    static int padded(int count) { return (count + 3) & ~3; }
    void addRow(int r);

    int m_width;
    int m_height;
    std::vector<Row> m_rows;
    std::vector<uint16_t> m_weights;
};
