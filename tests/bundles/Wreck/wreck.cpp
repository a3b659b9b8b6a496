// A saver whose module crashes as it is loaded, before any of its callbacks: no window may load it itself.
#include "host/DrowselView.h"

#include <csignal>
#include <sys/resource.h>

namespace {
struct CrashOnLoad {
    CrashOnLoad()
    {
        rlimit none = {0, 0};
        setrlimit(RLIMIT_CORE, &none);
        raise(SIGSEGV);
    }
} crashOnLoad;

void *wreck_init(Display *, Window, void *) { return nullptr; }
unsigned long wreck_draw(Display *, Window, void *) { return 10000; }
void wreck_reshape(Display *, Window, void *, unsigned int, unsigned int) {}
Bool wreck_event(Display *, Window, void *, XEvent *) { return False; }
void wreck_free(Display *, Window, void *) {}
} // namespace

extern "C" {
DROWSEL_EXPORT drowsel_function_table wreck_drowsel_function_table = {
    "Wreck", nullptr, nullptr, nullptr, nullptr, wreck_init, wreck_draw, wreck_reshape, wreck_event,
    wreck_free, nullptr, nullptr, nullptr,
};
}

DROWSEL_PRINCIPAL_CLASS(DrowselWreckView, DrowselView)
