#pragma once

// The process's resident size, for the tests and benchmarks that watch memory over many runs.

#include <cstdio>
#include <malloc.h>
#include <unistd.h>

// In KiB, from /proc/self/statm; -1 when it cannot be read. Heap the allocator keeps free is given back
// first, so that the figure is what the process holds, not where the allocator's pools happen to stand.
inline long residentKilobytes()
{
    malloc_trim(0);
    FILE *f = fopen("/proc/self/statm", "r");
    if (!f)
        return -1;
    long pages = 0, resident = 0;
    bool read = fscanf(f, "%ld %ld", &pages, &resident) == 2;
    fclose(f);
    return read ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}
