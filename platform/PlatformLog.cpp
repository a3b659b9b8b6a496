/*
 * Formats printf-style messages and sends each as one line to a replaceable sink, or to standard
 * error when none is set; assertion failures always go to standard error and then abort. The sink
 * is a function-local static shared by every call.
 */
#include "platform/PlatformLog.h"

#include "platform/FormatText.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

PlatformLogSink &logSink()
{
    static PlatformLogSink sink;
    return sink;
}

void writeLine(std::string line)
{
    if (line.empty() || line.back() != '\n')
        line += '\n';
    fputs(line.c_str(), stderr);
    fflush(stderr);
}

} // namespace

std::string platform_vformat(const char *format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    // The null buffer only measures, on a copy because measuring uses up the list; "%d" with 42
    // gives n = 2, then 3 bytes are written, the last being the string's terminating NUL.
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
    if (PlatformLogSink &sink = logSink()) {
        // Lines reach a sink without their line end.
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        sink(line);
        return;
    }
    writeLine(std::move(line));
}

PlatformLogSink platform_set_log_sink(PlatformLogSink sink)
{
    // Returns the previous sink; an empty one makes platform_log write to standard error again.
    return std::exchange(logSink(), std::move(sink));
}

void platform_assert_failed(const char *function, const char *file, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string message = platform_vformat(format, args);
    va_end(args);
    // Not through a sink: the process ends here, and the reason must be seen.
    writeLine(std::string("*** Assertion failure in ") + function + ", " + file + ": " + message);
    abort();
}
