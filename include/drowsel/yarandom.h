#pragma once

#include <drowsel/cdefs.h>

#include <stdint.h>

DROWSEL_BEGIN_DECLS

// The random generator of the hacks: additive lagged Fibonacci, lags 55 and 24. ya_random() and
// ya_rand_init() work on the stream in use: the process's own, or the one a host put in use while its
// view's code runs, so that views do not draw from (or re-seed) each other's sequence.
uint32_t ya_random(void);
// Mixes a seed into the state; 0 derives one from the clock and the process id.
void ya_rand_init(unsigned int seed);

struct ya_random_stream {
    uint32_t a[55];
    int i1;
    int i2;
};
typedef struct ya_random_stream ya_random_stream;
// A new stream: a copy of the process's own stream, which then moves one step, so that no two new
// streams begin alike even when they are seeded in the same microsecond.
ya_random_stream ya_random_new_stream(void);
// Puts a stream in use (null: the process's own) and returns the one that was.
ya_random_stream *ya_random_use(ya_random_stream *stream);

// Uniform on [0, f].
static inline double random_fraction(double f)
{
    return (double)ya_random() * f / 4294967295.0;
}
static inline int random_sign(void)
{
    return (ya_random() & 1) ? 1 : -1;
}

DROWSEL_END_DECLS
