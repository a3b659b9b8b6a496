#include "platform/PlatformLog.h"

#include "platform/FormatText.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

std::string platform_vformat(const char *format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    int n = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0)
        vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

void platform_log(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string line = platform_vformat(format, args);
    va_end(args);
    if (line.empty() || line.back() != '\n')
        line += '\n';
    fputs(line.c_str(), stderr);
    fflush(stderr);
}

void platform_assert_failed(const char *function, const char *file, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string message = platform_vformat(format, args);
    va_end(args);
    platform_log("*** Assertion failure in %s, %s: %s", function, file, message.c_str());
    abort();
}
