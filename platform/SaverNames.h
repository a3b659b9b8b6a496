#pragma once

#include "platform/PlatformExport.h"

#include <QString>

// The names that tie a saver bundle to its code and its preferences, made in one place for the host
// view and the runner.
namespace SaverNames {

// The data symbol of a bundle's function table: the bundle's file name without its extension, in lower
// case, followed by "_drowsel_function_table" ("Engine.saver" exports "engine_drowsel_function_table").
DROWSEL_PLATFORM_API QString tableSymbol(const QString &bundlePath);
// A saver's preferences domain: "org.drowsel." followed by its progclass.
DROWSEL_PLATFORM_API QString preferencesDomain(const QString &progclass);
// The progclass a saver's preferences domain was made from; an empty text for other domains.
DROWSEL_PLATFORM_API QString progclassOfDomain(const QString &domain);

} // namespace SaverNames
