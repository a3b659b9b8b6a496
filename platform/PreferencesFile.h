#pragma once

#include "platform/PlatformExport.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The on-disk form of one preferences domain: a flat JSON object whose values are booleans, integers,
// doubles or texts. Doubles are always written with a fraction or exponent so that their type survives
// a round trip ("2.0" stays a double, "2" stays an integer).
namespace PreferencesFile {

DROWSEL_PLATFORM_API std::optional<QVariantMap> parse(const QByteArray &text);
DROWSEL_PLATFORM_API QByteArray serialize(const QVariantMap &values);

// Writes a temporary file beside `path`, flushes it to disk and renames it over `path`.
DROWSEL_PLATFORM_API bool writeAtomically(const QString &path, const QByteArray &contents, QString *error);

} // namespace PreferencesFile
