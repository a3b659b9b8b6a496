#pragma once

#include "platform/PlatformExport.h"

#include <QString>
#include <QVariant>

// What a preferences value is, whichever C++ type holds it: integers of every width and sign count as
// numbers alike, float as double.
enum class ValueKind { Boolean, Integer, Unsigned, Real, Text, Map, List, Other };
DROWSEL_PLATFORM_API ValueKind valueKind(const QVariant &value);
inline bool isNumberKind(ValueKind k)
{
    return k == ValueKind::Integer || k == ValueKind::Unsigned || k == ValueKind::Real;
}

// The typed value a resource text stands for: "true"/"yes" and "false"/"no" in any case are booleans, a
// decimal integer (blanks may follow) is an integer, a plain decimal number is a double, anything else
// stays text.
DROWSEL_PLATFORM_API QVariant resourceValueFromText(const QString &text);
