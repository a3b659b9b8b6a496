#pragma once

#include "platform/PlatformExport.h"

// The platform log: one line per call on standard error.
DROWSEL_PLATFORM_API void platform_log(const char *format, ...) __attribute__((format(printf, 1, 2)));

// An internal inconsistency: names the method, the source file and the message, then aborts.
[[noreturn]] DROWSEL_PLATFORM_API void platform_assert_failed(const char *method, const char *file,
                                                               const char *format, ...)
    __attribute__((format(printf, 3, 4)));

#define DROWSEL_ASSERT(condition, method, file, ...)                   \
    do {                                                               \
        if (!(condition))                                              \
            platform_assert_failed((method), (file), __VA_ARGS__);     \
    } while (0)
