#pragma once

#include <cstdint>

// The one process-wide random generator of the hacks: additive lagged Fibonacci, lags 55 and 24.
uint32_t ya_random();
// Mixes a seed into the state; 0 derives one from the clock and the process id.
void ya_rand_init(unsigned int seed);

// Uniform on [0, f].
inline double random_fraction(double f)
{
    return double(ya_random()) * f / 4294967295.0;
}
inline int random_sign()
{
    return (ya_random() & 1) ? 1 : -1;
}
