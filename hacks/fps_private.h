#pragma once

// The meter's measurement with the clock passed in, so that tests can feed it known times.

#include <drowsel/fps.h>

// fps_compute, with `now` standing for the time of day whenever the meter would read the clock.
double fps_compute_at(fps_state *, unsigned long polys, double depth, const struct timeval &now);
