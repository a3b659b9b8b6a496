// A hack for the pacing benchmark: each draw reports itself, stays busy for a set time and asks for a set delay.
#include "host/DrowselView.h"

#include "bench/Pacer/PacerProbe.h"

#include <chrono>

extern "C" {
DROWSEL_EXPORT PacerProbe pacer_probe = {};
}

namespace {

void *pacer_init(Display *, Window, void *) { return &pacer_probe; }

unsigned long pacer_draw(Display *, Window, void *)
{
    if (pacer_probe.on_draw)
        pacer_probe.on_draw();
    auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(pacer_probe.draw_us);
    while (std::chrono::steady_clock::now() < until) {
    }
    if (pacer_probe.on_draw_end)
        pacer_probe.on_draw_end();
    return pacer_probe.delay;
}

void pacer_reshape(Display *, Window, void *, unsigned int, unsigned int) {}
Bool pacer_event(Display *, Window, void *, XEvent *) { return False; }
void pacer_free(Display *, Window, void *) {}

} // namespace

extern "C" {
DROWSEL_EXPORT drowsel_function_table pacer_drowsel_function_table = {
    "Pacer", nullptr, nullptr, nullptr, nullptr, pacer_init, pacer_draw, pacer_reshape, pacer_event, pacer_free,
    nullptr, nullptr, nullptr,
};
}

DROWSEL_PRINCIPAL_CLASS(DrowselPacerView, DrowselView)
