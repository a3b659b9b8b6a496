// Each Xlib primitive drawn through the emulation and through libX11 on the X server named by DISPLAY (run it
// under xvfb-run), batched: the time of many calls and one round trip, per call. Primitives are listed in
// bench/xlib_primitives/primitives_*.inc.
#include "bench/xlib_primitives/Primitives.h"

#include <benchmark/benchmark.h>

void startGuiApplication(int &argc, char **argv);

int main(int argc, char **argv)
{
    startGuiApplication(argc, argv);
    register_emulated_primitives();
    register_x_primitives();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
