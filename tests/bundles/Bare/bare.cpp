// A hack with no switches, no defaults and no setup: the host's built-in ones are all it gets.
#include "host/DrowselView.h"

namespace {
void *bare_init(Display *, Window, void *) { return nullptr; }
unsigned long bare_draw(Display *, Window, void *) { return 10000; }
void bare_reshape(Display *, Window, void *, unsigned int, unsigned int) {}
Bool bare_event(Display *, Window, void *, XEvent *) { return False; }
void bare_free(Display *, Window, void *) {}
} // namespace

extern "C" {
DROWSEL_EXPORT drowsel_function_table bare_drowsel_function_table = {
    "Bare", nullptr, nullptr, nullptr, nullptr, bare_init, bare_draw, bare_reshape, bare_event, bare_free,
    nullptr, nullptr, nullptr,
};
}

DROWSEL_PRINCIPAL_CLASS(DrowselBareView, DrowselView)
