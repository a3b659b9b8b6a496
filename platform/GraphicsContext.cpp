/*
 * Implements the y-up drawing context over an RGB32 image. Opaque integer rectangles under a
 * translation, and image copies landing exactly on whole pixels, write pixels directly (with SSE2
 * where available) under the blend mode and clip region; everything else goes through one lazily
 * made QPainter over a canvas image that wraps the target's memory, with a y flip appended to its
 * transform. Drawing state lives in m_state and is pushed and popped by saveState and
 * restoreState; a clip serial lets the painter re-apply the clip only after it changed. When
 * damage is tracked, each drawing call records its device area before writing.
 */
#include "platform/GraphicsContext.h"

#include "platform/PlatformLog.h"
#include "platform/RasterBlend.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Normal maps to SourceOver, the painter's default.
QPainter::CompositionMode compositionMode(GraphicsContext::BlendMode mode)
{
    switch (mode) {
    case GraphicsContext::BlendMode::Darken:
        return QPainter::CompositionMode_Darken;
    case GraphicsContext::BlendMode::Lighten:
        return QPainter::CompositionMode_Lighten;
    case GraphicsContext::BlendMode::Difference:
        return QPainter::CompositionMode_Difference;
    case GraphicsContext::BlendMode::Normal:
        break;
    }
    return QPainter::CompositionMode_SourceOver;
}

bool isInteger(double v)
{
    // The magnitude limit keeps the later int conversions in fillRectFast within range.
    return v == std::floor(v) && std::fabs(v) < 1e9;
}

// Where a mask lets paint through: light pixels pass, dark ones block.
bool maskPasses(QRgb p)
{
    // The weights add up to 256, so this is luminance scaled by 256, passing from half brightness
    // up: gray 128 gives 32768 and passes, gray 127 blocks. Alpha is ignored.
    return (qRed(p) * 77 + qGreen(p) * 150 + qBlue(p) * 29) >= 128 * 256;
}

} // namespace

GraphicsContext::GraphicsContext(QImage *target) : m_target(target)
{
    rebind();
}

GraphicsContext::~GraphicsContext()
{
    endPainter();
}

void GraphicsContext::setTarget(QImage *target)
{
    m_target = target;
    rebind();
}

void GraphicsContext::rebind()
{
    // The canvas and painter point at the old memory, so they are dropped before the pointers
    // change; damage bounds follow the new size.
    endPainter();
    if (!m_target || m_target->isNull()) {
        m_bits = nullptr;
        m_bytesPerLine = m_width = m_height = 0;
        return;
    }
    m_bits = m_target->bits();
    m_bytesPerLine = m_target->bytesPerLine();
    m_width = m_target->width();
    m_height = m_target->height();
    if (m_damage)
        m_damage->setBounds(QSize(m_width, m_height));
}

void GraphicsContext::trackDamage()
{
    if (!m_damage)
        m_damage = std::make_unique<SurfaceDamage>();
    m_damage->setBounds(QSize(m_width, m_height));
}

void GraphicsContext::recordDamage(const QRect &deviceRect)
{
    // Only the clip's bounding box narrows the damage, so a clip of separate pieces can report
    // more than was drawn.
    m_damage->add(m_state.clipped ? deviceRect & m_state.clip.boundingRect() : deviceRect);
}

void GraphicsContext::damagePainted(const QRectF &deviceArea, double margin)
{
    if (!m_damage)
        return;
    // The margin rounds up to whole pixels: 2.5 widens the rectangle by 3 on every side.
    const int m = int(std::ceil(margin));
    recordDamage(deviceArea.toAlignedRect().adjusted(-m, -m, m, m));
}

void GraphicsContext::endPainter()
{
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
    }
    // The canvas is dropped along with the painter because it wraps target memory that may be
    // reallocated.
    m_canvas = QImage();
}

QPainter &GraphicsContext::painter(const QTransform &user)
{
    // pixels() runs first so a reallocated target is rebound, which ends any old painter, before a
    // painter is made.
    uchar *bits = pixels();
    if (!m_painter) {
        m_canvas = QImage(bits, m_width, m_height, m_bytesPerLine, QImage::Format_RGB32);
        m_painter = std::make_unique<QPainter>(&m_canvas);
        // A serial no state ever carries, so a fresh painter always gets the clip set.
        m_painterClipSerial = ~0ull;
    }
    QPainter &p = *m_painter;
    if (m_painterClipSerial != m_state.clipSerial) {
        // The clip region is taken in the painter's current transform, so the transform is cleared
        // to place the region in device pixels.
        p.resetTransform();
        // Clipping is never switched off, only widened to the whole image: Qt's raster painter ignores a
        // clip region set after setClipping(false) when it fills antialiased paths.
        p.setClipRegion(m_state.clipped ? m_state.clip : QRegion(0, 0, m_width, m_height));
        m_painterClipSerial = m_state.clipSerial;
    }
    // The user transform is applied first, then the flip: with height 100, base y 10 lands on
    // device row 90.
    p.setTransform(user * QTransform(1, 0, 0, -1, 0, m_height));
    p.setRenderHint(QPainter::Antialiasing, m_state.antialias);
    p.setCompositionMode(compositionMode(m_state.blend));
    return p;
}

void GraphicsContext::saveState()
{
    m_saved.push_back(m_state);
}

void GraphicsContext::restoreState()
{
    DROWSEL_ASSERT(!m_saved.empty(), "restoreState without a saveState");
    // The saved state includes the clip and its serial, so the painter re-applies the earlier clip
    // on its next use.
    m_state = std::move(m_saved.back());
    m_saved.pop_back();
}

void GraphicsContext::clipToMask(const QRectF &rect, const QImage &mask)
{
    // The rectangle goes through the transform and the flip into device pixels; a mask of another
    // size is scaled to it. An empty area or null mask leaves an empty region, which blocks all
    // later drawing.
    QRectF device = (m_state.transform * QTransform(1, 0, 0, -1, 0, m_height)).mapRect(rect);
    QRect area = device.toRect();
    QRegion region;
    if (!area.isEmpty() && !mask.isNull()) {
        if (mask.size() == area.size())
            region = maskRegion(mask).translated(area.topLeft());
        else
            region = maskRegion(mask.scaled(area.size())).translated(area.topLeft());
    }
    // Clips only ever narrow, by intersecting with the clip already in force.
    m_state.clip = m_state.clipped ? m_state.clip.intersected(region) : region;
    m_state.clipped = true;
    // A fresh serial tells painter() that its clip is out of date.
    m_state.clipSerial = m_nextClipSerial++;
}

void GraphicsContext::clipToDeviceRegion(const QRegion &region)
{
    m_state.clip = m_state.clipped ? m_state.clip.intersected(region) : region;
    m_state.clipped = true;
    m_state.clipSerial = m_nextClipSerial++;
}

// The passing pixels of a mask as a region, built as bands of identical runs. Masks are kept unchanged
// by their owners, so regions are cached by the image's key.
QRegion GraphicsContext::maskRegion(const QImage &mask)
{
    // A hit returns without reordering; up to four entries are kept and the oldest one is evicted
    // first.
    for (const CachedMask &cached : m_maskCache)
        if (cached.key == mask.cacheKey())
            return cached.region;

    // Other formats are converted so each row reads as QRgb words.
    QImage rgb = mask.format() == QImage::Format_RGB32 || mask.format() == QImage::Format_ARGB32
                     ? mask
                     : mask.convertToFormat(QImage::Format_RGB32);
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> runs, previous;
    size_t bandStart = 0;
    for (int y = 0; y < rgb.height(); y++) {
        auto *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        runs.clear();
        for (int x = 0; x < rgb.width();) {
            if (!maskPasses(row[x])) {
                x++;
                continue;
            }
            int start = x;
            while (x < rgb.width() && maskPasses(row[x]))
                x++;
            runs.emplace_back(start, x - start);
        }
        // A row whose runs match the previous row's grows every rectangle of the current band by
        // one row, so a solid white 10x5 mask becomes one 10x5 rectangle. An empty row never
        // matches and leaves previous empty, so the next row with ink starts a new band.
        if (!runs.empty() && runs == previous) {
            for (size_t i = bandStart; i < rects.size(); i++)
                rects[i].setHeight(rects[i].height() + 1);
            continue;
        }
        bandStart = rects.size();
        for (auto [start, length] : runs)
            rects.emplace_back(start, y, length, 1);
        previous = runs;
    }
    QRegion region;
    if (!rects.empty())
        region.setRects(rects.data(), int(rects.size()));

    if (m_maskCache.size() >= 4)
        m_maskCache.erase(m_maskCache.begin());
    m_maskCache.push_back({mask.cacheKey(), region});
    return region;
}

void GraphicsContext::beginPath()
{
    m_path = QPainterPath();
    // Without a current point, the next lineTo starts a new subpath instead of joining.
    m_hasCurrentPoint = false;
}

void GraphicsContext::moveTo(double x, double y)
{
    // Points are mapped through the transform when added, so later transform changes leave the
    // path unchanged.
    m_path.moveTo(map(x, y));
    m_hasCurrentPoint = true;
}

void GraphicsContext::lineTo(double x, double y)
{
    if (m_hasCurrentPoint)
        m_path.lineTo(map(x, y));
    else
        moveTo(x, y);
}

void GraphicsContext::closePath()
{
    if (m_hasCurrentPoint)
        m_path.closeSubpath();
}

void GraphicsContext::addArc(double cx, double cy, double r, double startAngle, double endAngle, bool clockwise)
{
    constexpr double turn = 2 * M_PI;
    double sweep = endAngle - startAngle;
    // Counter-clockwise sweeps are brought into 0..2π and clockwise ones into -2π..0: start 3π/2,
    // end 0 counter-clockwise gives -3π/2, then π/2.
    if (!clockwise)
        sweep = sweep >= turn ? turn : (sweep < 0 ? std::fmod(sweep, turn) + turn : sweep);
    else
        sweep = sweep <= -turn ? -turn : (sweep > 0 ? std::fmod(sweep, turn) - turn : sweep);

    // Qt's arcs run counter-clockwise in y-down terms; negating the angles gives y-up arcs.
    constexpr double degrees = 180 / M_PI;
    QPainterPath arc;
    arc.moveTo(cx + r * std::cos(startAngle), cy + r * std::sin(startAngle));
    arc.arcTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), -startAngle * degrees, -sweep * degrees);
    // The arc is built in user coordinates and mapped whole, so a non-uniform scale turns it into
    // an elliptical arc.
    arc = m_state.transform.map(arc);
    if (m_hasCurrentPoint) {
        // A path holding a lone move counts as empty to Qt, which would drop the move on connecting.
        m_path.lineTo(arc.elementAt(0));
        m_path.connectPath(arc);
    }
    else
        m_path.addPath(arc);
    m_hasCurrentPoint = true;
}

void GraphicsContext::strokePath()
{
    // Indexed by the enum values, so their order must follow LineCap (Butt, Round, Square) and
    // LineJoin (Miter, Round, Bevel).
    static constexpr Qt::PenCapStyle caps[] = {Qt::FlatCap, Qt::RoundCap, Qt::SquareCap};
    static constexpr Qt::PenJoinStyle joins[] = {Qt::MiterJoin, Qt::RoundJoin, Qt::BevelJoin};
    QPen pen(m_state.stroke, m_state.lineWidth, Qt::SolidLine, caps[int(m_state.cap)], joins[int(m_state.join)]);
    // Qt measures the miter limit from the join point, half of the usual miter length.
    pen.setMiterLimit(5);
    // Paths are in device units already, so a one-unit pen is one pixel wide either way; Qt's cosmetic
    // stroker draws it without building an outline.
    if (m_state.lineWidth <= 1)
        pen.setCosmetic(true);
    // A miter reaches up to the limit times the pen's width from its join point; caps and joins of other
    // kinds reach less.
    const double reach = std::max(1.0, m_state.lineWidth) * (m_state.join == LineJoin::Miter ? 5.0 : 1.0);
    // The control-point rectangle contains any curve it bounds; flipped to device rows and widened
    // by reach plus one. Example: width 2 with miter joins gives reach 10 and a margin of 11.
    damagePainted(flipped(m_path.controlPointRect()), reach + 1);
    // An identity user transform: the path holds base coordinates already, and painter() adds only
    // the flip.
    painter(QTransform()).strokePath(m_path, pen);
    beginPath();
}

void GraphicsContext::fillPath(FillRule rule)
{
    m_path.setFillRule(rule == FillRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    // One pixel of margin covers the antialiased edge.
    damagePainted(flipped(m_path.controlPointRect()), 1);
    painter(QTransform()).fillPath(m_path, m_state.fill);
    beginPath();
}

void GraphicsContext::fillRect(const QRectF &rect)
{
    if (fillRectFast(rect))
        return;
    damagePainted(flipped(m_state.transform.mapRect(rect)), 1);
    // This rectangle has not been mapped yet, so the painter gets the current transform.
    painter(m_state.transform).fillRect(rect, m_state.fill);
}

void GraphicsContext::strokeRect(const QRectF &rect)
{
    QPainterPath outline;
    outline.addRect(m_state.transform.mapRect(rect));
    // strokePath consumes the path, so the caller's path and current point are swapped out and
    // restored around it.
    QPainterPath saved = std::exchange(m_path, outline);
    bool savedCurrent = std::exchange(m_hasCurrentPoint, true);
    strokePath();
    m_path = saved;
    m_hasCurrentPoint = savedCurrent;
}

// An integer rectangle in an opaque color under a translation is exactly a run of whole pixels.
bool GraphicsContext::fillRectFast(const QRectF &rect)
{
    if (m_state.fill.alpha() != 255 || m_state.transform.type() > QTransform::TxTranslate)
        return false;
    // Example: rect (2, 3, 4, 5) translated by (10, 0) on a 100-row image fills device rect (12,
    // 92, 4, 5), rows 92 to 96, which are base rows 7 down to 3.
    double x = rect.x() + m_state.transform.dx(), y = rect.y() + m_state.transform.dy();
    if (!isInteger(x) || !isInteger(y) || !isInteger(rect.width()) || !isInteger(rect.height()))
        return false;
    // Rectangles with no area draw nothing yet still count as handled.
    if (rect.width() <= 0 || rect.height() <= 0)
        return true;
    int h = int(rect.height());
    fillDeviceRect(QRect(int(x), m_height - int(y) - h, int(rect.width()), h), m_state.fill.rgba(),
                   m_state.blend);
    return true;
}

void GraphicsContext::fillDeviceRect(const QRect &rect, uint32_t argb, BlendMode mode)
{
    // Damage is recorded for the part inside the image before any pixel changes.
    QRect area = rect.intersected(QRect(0, 0, m_width, m_height));
    if (area.isEmpty())
        return;
    addDamage(area);
    uchar *bits = pixels();
    auto fillPiece = [&](const QRect &piece) {
        for (int row = piece.top(); row <= piece.bottom(); row++)
            fillRow(reinterpret_cast<uint32_t *>(bits + row * m_bytesPerLine) + piece.left(), piece.width(),
                    argb | 0xff000000u, mode);
    };
    if (!m_state.clipped && mode == BlendMode::Normal) {
        // The common case, without a call per row.
        const uint32_t color = argb | 0xff000000u;
        const int width = area.width();
        for (int row = area.top(); row <= area.bottom(); row++) {
            auto *line = reinterpret_cast<uint32_t *>(bits + row * m_bytesPerLine) + area.left();
            int i = 0;
#if defined(__SSE2__)
            const __m128i fill = _mm_set1_epi32(int(color));
            for (; i + 4 <= width; i += 4)
                _mm_storeu_si128(reinterpret_cast<__m128i *>(line + i), fill);
#endif
            for (; i < width; i++)
                line[i] = color;
        }
        return;
    }
    if (!m_state.clipped) {
        fillPiece(area);
        return;
    }
    // With a clip, only its pieces inside the area are filled.
    for (const QRect &piece : m_state.clip.intersected(area))
        fillPiece(piece);
}

void GraphicsContext::drawImage(const QRectF &rect, const QImage &image, bool sourceOpaque)
{
    QRectF device = (m_state.transform * QTransform(1, 0, 0, -1, 0, m_height)).mapRect(rect);
    QRect whole = device.toRect();
    // The direct copy needs whole pixels of the image's own size in a 32-bit format; anything else
    // is scaled by the painter after conversion to RGB32.
    bool exact = QRectF(whole) == device && whole.size() == image.size() &&
                 (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32);
    if (!exact) {
        damagePainted(device, 1);
        QPainter &p = painter(QTransform());
        // painter() installs the flip, but device is already in device rows.
        p.resetTransform();
        p.drawImage(device, image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32));
        return;
    }
    QRect area = whole.intersected(QRect(0, 0, m_width, m_height));
    if (area.isEmpty())
        return;
    addDamage(area);
    uchar *bits = pixels();
    const uchar *sourceBits = image.constBits();
    const qsizetype sourceStride = image.bytesPerLine();
    auto blitPiece = [&](const QRect &piece) {
        for (int row = piece.top(); row <= piece.bottom(); row++) {
            // Source rows and columns are taken relative to whole, so an image partly off the
            // target reads the right pixels: whole at x -3 starts the copy at source column 3.
            auto *source = reinterpret_cast<const uint32_t *>(sourceBits + (row - whole.top()) * sourceStride) +
                           (piece.left() - whole.left());
            auto *target = reinterpret_cast<uint32_t *>(bits + row * m_bytesPerLine) + piece.left();
            // A straight copy only when the source alpha is known to be 0xff and blending is
            // normal; otherwise blendRow forces the alpha.
            if (sourceOpaque && m_state.blend == BlendMode::Normal)
                memcpy(target, source, size_t(piece.width()) * 4);
            else
                blendRow(target, source, piece.width(), m_state.blend);
        }
    };
    if (!m_state.clipped) {
        blitPiece(area);
        return;
    }
    for (const QRect &piece : m_state.clip.intersected(area))
        blitPiece(piece);
}

// Rows of opaque pixels under a blend mode, sixteen bytes at a time where the processor allows.
void GraphicsContext::fillRow(uint32_t *row, int count, uint32_t argb, BlendMode mode)
{
    // With opaque alpha on both sides, the byte-wise minimum and maximum also keep alpha at 0xff.
    argb |= 0xff000000u;
    int i = 0;
#if defined(__SSE2__)
    const __m128i color = _mm_set1_epi32(int(argb));
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    if (mode == BlendMode::Normal) {
        for (; i + 4 <= count; i += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(row + i), color);
    }
    // Saturated subtraction both ways, OR'd, is the absolute difference per byte: 0x30 against
    // 0x80 gives 0 and 0x50, so 0x50. The alpha difference is 0, which the OR with opaque
    // restores.
    for (; mode != BlendMode::Normal && i + 4 <= count; i += 4) {
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + i));
        __m128i r;
        if (mode == BlendMode::Darken)
            r = _mm_min_epu8(d, color);
        else if (mode == BlendMode::Lighten)
            r = _mm_max_epu8(d, color);
        else
            r = _mm_or_si128(_mm_or_si128(_mm_subs_epu8(d, color), _mm_subs_epu8(color, d)), opaque);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(row + i), r);
    }
#endif
    // The scalar tail handles the last count % 4 pixels, or every pixel without SSE2.
    for (; i < count; i++)
        row[i] = blendPixel(row[i], argb, mode);
}

void GraphicsContext::blendRow(uint32_t *row, const uint32_t *source, int count, BlendMode mode)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    // The mode reaches paintedFour as a compile-time template argument, so the mode is not tested
    // inside the loop.
    RasterBlend::withMode(mode, [&](auto blend) {
        for (; i + 4 <= count; i += 4) {
            // Source alpha is forced to 0xff so the four-pixel results stay opaque.
            __m128i s = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(source + i)), opaque);
            __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + i));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(row + i), RasterBlend::paintedFour<decltype(blend)::value>(d, s));
        }
    });
#endif
    for (; i < count; i++)
        row[i] = blendPixel(row[i], source[i], mode);
}
