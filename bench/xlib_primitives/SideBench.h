#pragma once

// Timing one side's primitives, the same on both sides: batches of kBatch calls, then a round trip (XSync),
// so a server's time is measured as a client that draws a frame sees it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace PRIMITIVE_SIDE {

constexpr int kBatch = 200;

std::vector<Primitive> &primitives()
{
    static std::vector<Primitive> list;
    return list;
}

// Draws on a fresh pixmap with a fresh GC; open() gives the display and a drawable to make the pixmap on.
template <typename Open>
void registerAll(const char *side, Open open)
{
    for (const Primitive &p : primitives()) {
        std::string name = std::string(p.name) + "/" + side;
        benchmark::RegisterBenchmark(name.c_str(), [p, open](benchmark::State &state) {
            Display *dpy;
            Drawable root;
            if (!open(&dpy, &root)) {
                state.SkipWithError("no display");
                return;
            }
            Pixmap d = XCreatePixmap(dpy, root, kPrimitiveSize, kPrimitiveSize, 24);
            GC gc = XCreateGC(dpy, d, 0, nullptr);
            XSetForeground(dpy, gc, 0x40c080);
            if (p.setup)
                p.setup(dpy, d, gc, 0);
            XSync(dpy, False);
            int i = 0;
            for (auto _ : state) {
                auto start = std::chrono::steady_clock::now();
                for (int n = 0; n < kBatch; n++)
                    p.body(dpy, d, gc, i++);
                XSync(dpy, False);
                state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            }
            state.SetItemsProcessed(state.iterations() * kBatch);
            XFreeGC(dpy, gc);
            XFreePixmap(dpy, d);
        })->UseManualTime()->Unit(benchmark::kMicrosecond);
    }
}

} // namespace PRIMITIVE_SIDE
