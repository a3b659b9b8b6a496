/*
 * Formats the printf-style message, drops any trailing newlines and throws it as a HackFatal, so
 * drowsel_fatal never returns to its caller.
 */
#include "ombrel/HackFatal.h"

#include "platform/FormatText.h"

#include <drowsel/screenhack.h>

#include <cstdarg>

void drowsel_fatal(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string reason = platform_vformat(format, args);
    va_end(args);
    while (!reason.empty() && reason.back() == '\n')
        reason.pop_back();
    throw HackFatal{reason};
}
