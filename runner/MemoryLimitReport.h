#pragma once

#include <QString>

// For a saver child run under a memory limit (see SaverChild): when it crashes or aborts with its data near
// that limit, which is how an allocation the limit refused usually ends, it first says so on
// standard error, so that the window's error tile names the limit instead of a bare signal.
void reportMemoryLimitOnCrash(const QString &saverName);
