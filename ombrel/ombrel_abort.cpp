#include "ombrel/ombrel_private.h"

#include "platform/PlatformLog.h"

#include <cstring>

void ombrel_abort(const char *method, const char *file, const char *message)
{
    // The file from the project's top folder: "ombrel/gc.cpp", not the build machine's full path.
    const char *shown = file ? file : "?";
    if (const char *at = strstr(shown, "/ombrel/"))
        shown = at + 1;
    platform_assert_failed(method ? method : "?", shown, "%s", message && *message ? message : "emulation check failed");
}
