#include "sheet/InvertedSlider.h"

#include "platform/PlatformLog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Positions of a fractional or very wide range.
constexpr int kFineSteps = 1000;
} // namespace

SheetSlider::SheetSlider(double minimum, double maximum, bool fractional, QWidget *parent)
    : QSlider(Qt::Horizontal, parent), m_min(minimum), m_max(maximum), m_thumb(minimum)
{
    double span = maximum - minimum;
    bool wholeRange = !fractional && span >= 0 && span <= 1e6 && span == std::floor(span);
    m_steps = wholeRange ? int(span) : kFineSteps;
    setRange(0, m_steps);
    // Connected first, so whoever watches valueChanged reads the value the user moved the thumb to.
    connect(this, &QSlider::valueChanged, this, [this](int position) {
        if (!m_settingThumb)
            m_thumb = m_steps == 0 ? m_min : m_min + (m_max - m_min) * position / m_steps;
    });
}

double SheetSlider::thumbValue() const
{
    return m_thumb;
}

void SheetSlider::setThumbValue(double v)
{
    double lo = std::min(m_min, m_max), hi = std::max(m_min, m_max);
    m_thumb = std::isfinite(v) ? std::clamp(v, lo, hi) : m_min;
    double pos = m_max == m_min ? 0 : (m_thumb - m_min) / (m_max - m_min) * m_steps;
    if (!std::isfinite(pos))
        pos = 0;
    m_settingThumb = true;
    setValue(int(std::lround(std::clamp(pos, 0.0, double(m_steps)))));
    m_settingThumb = false;
}

QString SheetSlider::stringValue() const
{
    return QString::asprintf("%f", double(floatValue()));
}

void SheetSlider::setStringValue(const QString &text)
{
    // Read like strtod: the longest leading number, 0 when there is none.
    QByteArray bytes = text.toUtf8();
    setDoubleValue(strtod(bytes.constData(), nullptr));
}

void SheetSlider::setObjectValue(const QVariant &object)
{
    bool ok = false;
    double v = object.isValid() ? object.toDouble(&ok) : 0;
    if (object.isValid() && !ok && object.canConvert<QString>()) {
        // Numbers written as text answer doubleValue as their leading number does.
        setStringValue(object.toString());
        return;
    }
    DROWSEL_ASSERT(ok, "argument %s to %s does not respond to doubleValue",
                   object.isValid() ? object.typeName() : "(null)", "setObjectValue:");
    setDoubleValue(v);
}

void SheetSlider::setTicks(int count, bool stopsOnTicks)
{
    m_ticks = count;
    m_stopsOnTicks = stopsOnTicks;
    setTickPosition(count > 1 ? QSlider::TicksBelow : QSlider::NoTicks);
    if (count > 1)
        setTickInterval(std::max(1, int(std::lround(double(m_steps) / (count - 1)))));
}
