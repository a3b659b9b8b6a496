// A hack that never comes back from its start: the process showing it must not freeze with it.
#include "host/DrowselView.h"

#include <unistd.h>

namespace {
void *sleeper_init(Display *, Window, void *)
{
    for (;;)
        pause();
    return nullptr;
}
unsigned long sleeper_draw(Display *, Window, void *) { return 10000; }
void sleeper_reshape(Display *, Window, void *, unsigned int, unsigned int) {}
Bool sleeper_event(Display *, Window, void *, XEvent *) { return False; }
void sleeper_free(Display *, Window, void *) {}
} // namespace

extern "C" {
DROWSEL_EXPORT drowsel_function_table sleeper_drowsel_function_table = {
    "Sleeper", nullptr, nullptr, nullptr, nullptr, sleeper_init, sleeper_draw, sleeper_reshape, sleeper_event,
    sleeper_free, nullptr, nullptr, nullptr,
};
}

DROWSEL_PRINCIPAL_CLASS(DrowselSleeperView, DrowselView)
