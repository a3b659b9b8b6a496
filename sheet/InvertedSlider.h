#pragma once

#include <QSlider>
#include <QString>
#include <QVariant>

// A slider over a range of doubles. Qt sliders hold integers, so the thumb moves over `steps` integer
// positions spread evenly over [minimum, maximum]; an integer range uses one position per value. The
// value itself is kept exactly: a value set between two positions reads back as set, and only a move
// of the thumb by the user takes its value from the position.
// Every read and write of the value goes through transformValue() exactly once, which is the identity
// here and the mirror in InvertedSlider.
class SheetSlider : public QSlider {
public:
    SheetSlider(double minimum, double maximum, bool fractional, QWidget *parent = nullptr);

    double minValue() const { return m_min; }
    double maxValue() const { return m_max; }
    // The thumb position as a value of the range.
    double thumbValue() const;
    void setThumbValue(double v);

    virtual double transformValue(double v) const { return v; }

    double doubleValue() const { return transformValue(thumbValue()); }
    void setDoubleValue(double v) { setThumbValue(transformValue(v)); }
    float floatValue() const { return float(doubleValue()); }
    int intValue() const { return int(doubleValue()); }
    QVariant objectValue() const { return doubleValue(); }
    QString stringValue() const;
    void setFloatValue(float v) { setDoubleValue(double(v)); }
    void setIntValue(int v) { setDoubleValue(double(v)); }
    void setStringValue(const QString &text);
    void setObjectValue(const QVariant &object);

    // The tick marks the control shows, and whether the thumb stops only at them.
    int tickCount() const { return m_ticks; }
    bool stopsOnTicks() const { return m_stopsOnTicks; }
    void setTicks(int count, bool stopsOnTicks);

private:
    double m_min, m_max;
    int m_steps;
    double m_thumb;
    bool m_settingThumb = false;
    int m_ticks = 0;
    bool m_stopsOnTicks = false;
};

// A slider whose value is mirrored within its range: its left end stands for the maximum.
class InvertedSlider : public SheetSlider {
public:
    using SheetSlider::SheetSlider;
    double transformValue(double v) const override { return minValue() + ((maxValue() - minValue()) - (v - minValue())); }
};
