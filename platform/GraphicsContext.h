#pragma once

#include "platform/PlatformExport.h"
#include "platform/SurfaceDamage.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>

#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

// A 2-D drawing context over an image, with its origin at the bottom-left corner and y growing upwards.
// The target is a Format_RGB32 image (native words 0xAARRGGBB, alpha kept at 0xff); the y flip happens
// here, once. Paths are kept in the context's base coordinates: points are mapped through the current
// transform when they are added, as a Quartz context does, so a stroke's width is never scaled.
//
// The painter used for general drawing works on a private image over the target's memory, so the owner
// may replace or reallocate its image at any time; it then calls setTarget before drawing resumes.
class DROWSEL_PLATFORM_API GraphicsContext {
public:
    enum class BlendMode { Normal, Darken, Lighten, Difference };
    enum class LineJoin { Miter, Round, Bevel };
    enum class LineCap { Butt, Round, Square };
    enum class FillRule { Winding, EvenOdd };

    explicit GraphicsContext(QImage *target);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext &) = delete;
    GraphicsContext &operator=(const GraphicsContext &) = delete;

    // Aims the context at another image (the root window's surface after a resize).
    void setTarget(QImage *target);
    QImage *target() const { return m_target; }

    // Records from now on which device rectangles the drawing touches (a shown surface; images that are
    // never shown record nothing). Drawing code that writes pixels itself reports what it wrote with
    // addDamage, in device rows (top-left origin); the rectangle is clipped to the surface and the clip.
    void trackDamage();
    bool tracksDamage() const { return m_damage != nullptr; }
    void addDamage(const QRect &deviceRect)
    {
        if (m_damage)
            recordDamage(deviceRect);
    }
    // The rectangles touched since the last call; empty when nothing was drawn or nothing is tracked.
    std::vector<QRect> takeDamage() { return m_damage ? m_damage->take() : std::vector<QRect>(); }

    void saveState();
    void restoreState();

    void setBlendMode(BlendMode mode) { m_state.blend = mode; }
    BlendMode blendMode() const { return m_state.blend; }
    void setShouldAntialias(bool on) { m_state.antialias = on; }
    bool shouldAntialias() const { return m_state.antialias; }

    // Limits later drawing to rect (context coordinates), where mask, scaled over rect, is white.
    void clipToMask(const QRectF &rect, const QImage &mask);
    // Limits later drawing to a region of device pixels (top-left origin, y down).
    void clipToDeviceRegion(const QRegion &region);
    bool hasClip() const { return m_state.clipped; }

    void setLineWidth(double width) { m_state.lineWidth = width; }
    void setLineJoin(LineJoin join) { m_state.join = join; }
    void setLineCap(LineCap cap) { m_state.cap = cap; }

    void setFillColor(double r, double g, double b, double a) { m_state.fill = QColor::fromRgbF(r, g, b, a); }
    void setStrokeColor(double r, double g, double b, double a) { m_state.stroke = QColor::fromRgbF(r, g, b, a); }
    void setGrayFillColor(double gray, double a) { setFillColor(gray, gray, gray, a); }
    void setGrayStrokeColor(double gray, double a) { setStrokeColor(gray, gray, gray, a); }
    QColor fillColor() const { return m_state.fill; }

    void translate(double dx, double dy) { m_state.transform = QTransform::fromTranslate(dx, dy) * m_state.transform; }
    void scale(double sx, double sy) { m_state.transform = QTransform::fromScale(sx, sy) * m_state.transform; }
    QTransform transform() const { return m_state.transform; }
    void setTransform(const QTransform &t) { m_state.transform = t; }

    void beginPath();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void closePath();
    // An arc of radius r around (cx, cy), angles in radians from the x axis, counter-clockwise unless
    // clockwise. With a current point, a line joins it to the arc's start.
    void addArc(double cx, double cy, double r, double startAngle, double endAngle, bool clockwise);

    void strokePath();
    void fillPath(FillRule rule = FillRule::Winding);
    void fillRect(const QRectF &rect);
    void strokeRect(const QRectF &rect);
    // Draws image scaled into rect, opaque, under the blend mode and clip. A source whose alpha bytes are
    // known to be 0xff already (the pixels of another context) is copied without rewriting them.
    void drawImage(const QRectF &rect, const QImage &image, bool sourceOpaque = false);

    // Direct pixel access for fast paths. A state is plain when nothing but the pixels themselves
    // decides the result: no clip and normal blending.
    bool isPlain() const { return !m_state.clipped && m_state.blend == BlendMode::Normal; }
    const QRegion &clipRegion() const { return m_state.clip; } // in device rows, top-left origin
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The pixels of device row y (0 at the top); context row y is device row height() - 1 - y.
    uint32_t *scanLine(int deviceRow) { return reinterpret_cast<uint32_t *>(pixels() + deviceRow * m_bytesPerLine); }
    qsizetype bytesPerLine() const { return m_bytesPerLine; }
    uchar *pixels()
    {
        if (m_target->constBits() != m_bits)
            rebind();
        return m_bits;
    }

    // Fills integer device rectangles with an opaque color under the given blend, honouring the clip.
    void fillDeviceRect(const QRect &rect, uint32_t argb, BlendMode mode);

    // The blend modes on opaque pixels: per-channel minimum, maximum and absolute difference; the
    // result is always opaque.
    static uint32_t blendPixel(uint32_t dst, uint32_t src, BlendMode mode)
    {
        switch (mode) {
        case BlendMode::Normal:
            return src | 0xff000000u;
        case BlendMode::Darken:
            return channelwise(dst, src, [](uint32_t a, uint32_t b) { return a < b ? a : b; });
        case BlendMode::Lighten:
            return channelwise(dst, src, [](uint32_t a, uint32_t b) { return a > b ? a : b; });
        case BlendMode::Difference:
            return channelwise(dst, src, [](uint32_t a, uint32_t b) { return a > b ? a - b : b - a; });
        }
        return src;
    }
    static void fillRow(uint32_t *row, int count, uint32_t argb, BlendMode mode);
    static void blendRow(uint32_t *row, const uint32_t *source, int count, BlendMode mode);

private:
    template <typename Op>
    static uint32_t channelwise(uint32_t a, uint32_t b, Op op)
    {
        return 0xff000000u | op((a >> 16) & 0xff, (b >> 16) & 0xff) << 16 | op((a >> 8) & 0xff, (b >> 8) & 0xff) << 8 |
               op(a & 0xff, b & 0xff);
    }

    struct State {
        BlendMode blend = BlendMode::Normal;
        bool antialias = true;
        double lineWidth = 1;
        LineJoin join = LineJoin::Miter;
        LineCap cap = LineCap::Butt;
        QColor fill = Qt::black;
        QColor stroke = Qt::black;
        QTransform transform;
        bool clipped = false;
        QRegion clip;
        quint64 clipSerial = 0;
    };

    void rebind();
    void recordDamage(const QRect &deviceRect);
    // What the painter is about to paint inside deviceArea, give or take margin pixels of pen and
    // antialiasing.
    void damagePainted(const QRectF &deviceArea, double margin);
    QPainter &painter(const QTransform &user);
    void endPainter();
    QRegion maskRegion(const QImage &mask);
    QPointF map(double x, double y) const { return m_state.transform.map(QPointF(x, y)); }
    // A rectangle of base coordinates (y up) in device rows (y down).
    QRectF flipped(const QRectF &r) const { return QRectF(r.x(), m_height - r.y() - r.height(), r.width(), r.height()); }
    bool fillRectFast(const QRectF &rect);

    QImage *m_target;
    uchar *m_bits = nullptr;
    qsizetype m_bytesPerLine = 0;
    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<SurfaceDamage> m_damage;
    QImage m_canvas; // wraps the target's memory; the painter draws here
    std::unique_ptr<QPainter> m_painter;
    quint64 m_painterClipSerial = ~0ull;

    State m_state;
    std::vector<State> m_saved;
    quint64 m_nextClipSerial = 1;
    QPainterPath m_path;
    bool m_hasCurrentPoint = false;

    struct CachedMask {
        qint64 key;
        QRegion region;
    };
    std::vector<CachedMask> m_maskCache;
};
