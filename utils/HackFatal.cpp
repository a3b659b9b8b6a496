/*
 * Measures the printf-style message on a copy of the arguments, formats it (a formatting error
 * leaves it empty), drops trailing newlines and throws it as HackFatal.
 */
#include "utils/HackFatal.h"

#include <drowsel/screenhack.h>

#include <cstdarg>
#include <cstdio>

void drowsel_fatal(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string reason(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0)
        vsnprintf(reason.data(), reason.size() + 1, format, args);
    va_end(args);
    while (!reason.empty() && reason.back() == '\n')
        reason.pop_back();
    throw HackFatal{reason};
}
