// Preloaded into a program under measurement (LD_PRELOAD): counts its glXSwapBuffers calls into the file named
// by DROWSEL_SWAP_RECORD, and notes the process CPU time at its first swap.
#include "bench/SwapRecord.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

namespace {

SwapRecord *record()
{
    static SwapRecord *r = [] () -> SwapRecord * {
        const char *path = getenv(kSwapRecordVariable);
        int fd = path ? open(path, O_RDWR) : -1;
        if (fd < 0)
            return nullptr;
        void *p = mmap(nullptr, sizeof(SwapRecord), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        return p == MAP_FAILED ? nullptr : static_cast<SwapRecord *>(p);
    }();
    return r;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void glXSwapBuffers(void *display, unsigned long drawable)
{
    using Swap = void (*)(void *, unsigned long);
    static Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    real(display, drawable);
    if (SwapRecord *r = record()) {
        if (r->swaps.fetch_add(1) == 0) {
            timespec t{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
            r->firstSwapCpuNs = int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
        }
    }
}
