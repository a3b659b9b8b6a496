// Typed resource reads when the preferences file has not changed since the last read.
#include "host/PrefsReader.h"
#include "platform/UserDefaults.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

const char *const kDefaults[] = {"*delay: 30000", "*speed: 0.5", "*wander: True", nullptr};

// Built on the first call and shared by all three benchmarks. XDG_CONFIG_HOME is set before the
// reader exists, so its saved file is written to the temporary directory.
PrefsReader &reader()
{
    static QTemporaryDir dir;
    static PrefsReader *r = [] {
        setenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit().constData(), 1);
        auto *p = new PrefsReader("org.drowsel.Bench", nullptr, kDefaults);
        p->userDefaults()->setObject("speed", 2.5); // a saved file exists and is checked on every read
        return p;
    }();
    return *r;
}

void BM_IntegerResource(benchmark::State &state)
{
    // delay has only the default 30000 from kDefaults; it is not saved with setObject.
    PrefsReader &r = reader();
    for (auto _ : state)
        benchmark::DoNotOptimize(r.getIntegerResource("delay"));
}
BENCHMARK(BM_IntegerResource);

void BM_FloatResourceSavedByUser(benchmark::State &state)
{
    PrefsReader &r = reader();
    for (auto _ : state)
        benchmark::DoNotOptimize(r.getFloatResource("speed"));
}
BENCHMARK(BM_FloatResourceSavedByUser);

void BM_BooleanResourceWithFallback(benchmark::State &state)
{
    PrefsReader &r = reader();
    // A dotted name, where kDefaults holds only the wildcard entry *wander: True.
    for (auto _ : state)
        benchmark::DoNotOptimize(r.getBooleanResource("Bench.wander"));
}
BENCHMARK(BM_BooleanResourceWithFallback);

} // namespace

BENCHMARK_MAIN();
