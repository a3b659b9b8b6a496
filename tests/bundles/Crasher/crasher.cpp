// A hack that crashes as it starts: the process showing it must not go down with it.
#include "host/DrowselView.h"

#include <csignal>
#include <sys/resource.h>

namespace {
void *crasher_init(Display *, Window, void *)
{
    // No core file: the crash is the point, not something to look into.
    rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
    raise(SIGSEGV);
    return nullptr;
}
unsigned long crasher_draw(Display *, Window, void *) { return 10000; }
void crasher_reshape(Display *, Window, void *, unsigned int, unsigned int) {}
Bool crasher_event(Display *, Window, void *, XEvent *) { return False; }
void crasher_free(Display *, Window, void *) {}
} // namespace

extern "C" {
DROWSEL_EXPORT drowsel_function_table crasher_drowsel_function_table = {
    "Crasher", nullptr, nullptr, nullptr, nullptr, crasher_init, crasher_draw, crasher_reshape, crasher_event,
    crasher_free, nullptr, nullptr, nullptr,
};
}

DROWSEL_PRINCIPAL_CLASS(DrowselCrasherView, DrowselView)
