#pragma once

#include "platform/PlatformExport.h"

#include <functional>
#include <string>

// The platform log: one line per call on standard error.
DROWSEL_PLATFORM_API void platform_log(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Where the log's lines go (each without its line end) instead of standard error; an empty sink gives them
// back to standard error. Returns the sink set before. A checker takes what a saver's loading says this way;
// assertion failures always reach standard error.
using PlatformLogSink = std::function<void(const std::string &line)>;
DROWSEL_PLATFORM_API PlatformLogSink platform_set_log_sink(PlatformLogSink sink);

// An internal inconsistency: logs one line naming the function, the source file and the message, then aborts.
// Reached through DROWSEL_ASSERT and DROWSEL_FAIL, which name the function and file themselves.
[[noreturn]] DROWSEL_PLATFORM_API void platform_assert_failed(const char *function, const char *file,
                                                               const char *format, ...)
    __attribute__((format(printf, 3, 4)));

#define DROWSEL_FAIL(...) platform_assert_failed(__func__, __FILE__, __VA_ARGS__)

#define DROWSEL_ASSERT(condition, ...)                              \
    do {                                                            \
        if (!(condition))                                           \
            platform_assert_failed(__func__, __FILE__, __VA_ARGS__); \
    } while (0)
