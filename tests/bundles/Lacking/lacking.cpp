// A hack whose table lacks two of the callbacks a view calls without looking: a bundle for the checker.
#include "host/DrowselView.h"

namespace {
void *lacking_init(Display *, Window, void *) { return nullptr; }
void lacking_reshape(Display *, Window, void *, unsigned int, unsigned int) {}
Bool lacking_event(Display *, Window, void *, XEvent *) { return False; }
} // namespace

extern "C" {
DROWSEL_EXPORT drowsel_function_table lacking_drowsel_function_table = {
    "Lacking", nullptr, nullptr, nullptr, nullptr, lacking_init, nullptr, lacking_reshape, lacking_event, nullptr,
    nullptr, nullptr, nullptr,
};
}

DROWSEL_PRINCIPAL_CLASS(DrowselLackingView, DrowselView)
