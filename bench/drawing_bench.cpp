// The reference Xlib drawing workloads on the emulation, one benchmark each (text has its own, in
// text_bench).
#include "bench/XlibWorkloads.h"

#include <benchmark/benchmark.h>

#include <string>

int main(int argc, char **argv)
{
    static WorkloadScene *scene = new WorkloadScene;
    for (const Workload &w : xlibWorkloads()) {
        if (w.text)
            continue;
        benchmark::RegisterBenchmark((std::string("BM_") + w.name).c_str(), [&w](benchmark::State &state) {
            WorkloadRandom random;
            auto undo = w.setUp(*scene, random);
            long i = 0;
            for (auto _ : state)
                w.op(*scene, random, i++);
            undo();
        });
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
