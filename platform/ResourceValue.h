#pragma once

#include "platform/PlatformExport.h"

#include <QString>
#include <QVariant>

// The typed value a resource text stands for: "true"/"yes" and "false"/"no" in any case are booleans, a
// decimal integer (blanks may follow) is an integer, a plain decimal number is a double, anything else
// stays text.
DROWSEL_PLATFORM_API QVariant resourceValueFromText(const QString &text);
