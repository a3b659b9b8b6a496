#pragma once

#include "platform/PlatformExport.h"

#include <cstdarg>
#include <string>

// printf-style formatting into a string of exactly the needed length; `args` is left consumed.
DROWSEL_PLATFORM_API std::string platform_vformat(const char *format, va_list args);
