#include "hacks/glx/rotator.h"
rotator *make_rotator(double, double, double, double, double, int) { return nullptr; }
void free_rotator(rotator *) {}
void get_rotation(rotator *, double *, double *, double *, int) {}
void get_position(rotator *, double *, double *, double *, int) {}
