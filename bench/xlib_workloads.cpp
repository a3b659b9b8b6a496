// The reference Xlib workloads run through the emulation. Prints one line per workload:
// name ops total_ms ns_per_op.
#include "bench/XlibWorkloads.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

// Fonts need Qt's GUI side; made in a file of its own, since Qt's GUI headers and the emulated Xlib both
// name a Display.
void startGuiApplication(int &argc, char **argv);

int main(int argc, char **argv)
{
    if (!getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    startGuiApplication(argc, argv);
    WorkloadScene scene;
    for (const Workload &w : xlibWorkloads()) {
        WorkloadRandom random;
        auto undo = w.setUp(scene, random);
        XSync(scene.dpy, False);
        auto t0 = std::chrono::steady_clock::now();
        for (long i = 0; i < w.ops; ++i)
            w.op(scene, random, i);
        XSync(scene.dpy, False);
        double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        undo();
        printf("%s %ld %.3f %.1f\n", w.name, w.ops, ns / 1e6, ns / double(w.ops));
        fflush(stdout);
    }
    return 0;
}
