#include "ombrel/ombrel_private.h"

#include "platform/PlatformLog.h"

#include <cstdlib>

void ombrel_abort(const char *message)
{
    if (message)
        platform_log("%s", message);
    abort();
}
