#pragma once

// A smoothly drifting orientation (three angles that speed up, slow down and now and then reverse) and a
// Lissajous wander of position, for GL hacks. Every value is a fraction in [0, 1].

#include <drowsel/cdefs.h>

DROWSEL_BEGIN_DECLS

struct rotator {
    double spin_x_speed, spin_y_speed, spin_z_speed;
    double wander_speed;
    // Signed: the magnitude is the angle, the sign the direction of travel (> 0 increasing).
    double rotx, roty, rotz;
    double dx, dy, dz;
    double ddx, ddy, ddz;
    double d_max;
    int wander_frame;
};
typedef struct rotator rotator;

// Null when memory cannot be had. Negative speeds abort.
rotator *make_rotator(double spin_x_speed, double spin_y_speed, double spin_z_speed, double spin_accel,
                      double wander_speed, int randomize_initial_state_p);
void free_rotator(rotator *);
// With update_p nonzero, first advance one step; null pointers are skipped.
void get_rotation(rotator *, double *x_ret, double *y_ret, double *z_ret, int update_p);
void get_position(rotator *, double *x_ret, double *y_ret, double *z_ret, int update_p);

DROWSEL_END_DECLS
