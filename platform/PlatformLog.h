#pragma once

#include "platform/PlatformExport.h"

// The platform log: one line per call on standard error.
DROWSEL_PLATFORM_API void platform_log(const char *format, ...) __attribute__((format(printf, 1, 2)));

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
