/*
 * Drives smooth, random spinning and wandering for GL scenes. make_rotator gives each axis a
 * random velocity and acceleration scaled by its spin speed. Each get_rotation call with update_p
 * set steps all three axes through rotate_1, and reports each angle as a magnitude in [0, 1].
 * get_position runs a frame counter through three sine waves of different rates, giving a point in
 * [0, 1] on each axis. Each rotator keeps its own state, but all of them draw on ya_random.
 */
#include <drowsel/rotator.h>

#include <drowsel/yarandom.h>
#include "platform/PlatformLog.h"

#include <cmath>
#include <cstdlib>

namespace {

// One step of one axis: tick, wrap, accelerate, and the random turns that keep the motion alive.
void rotate_1(double *pos, double *v, double *dv, double speed, double max_v)
{
    // An axis with no spin never moves.
    if (speed == 0)
        return;

    double p = *pos;
    // The sign of pos is the direction of travel and its magnitude is the position, wrapped into
    // [0, 1]. Moving on by 0.1, 0.95 becomes 0.05, while -0.02 becomes -0.92.
    double q = p < 0 ? -(p + *v) : p + *v;
    if (q > 1.0)
        q -= 1.0;
    else if (q < 0)
        q += 1.0;
    DROWSEL_ASSERT(!(q < 0 || q > 1.0), "position wrapped outside [0, 1]: spin speed too high");
    *pos = p > 0 ? q : -q;

    *v += *dv;
    // Past the speed limit the acceleration turns round. A velocity gone negative stops three
    // times in four; otherwise the axis reverses, flipping the velocity, the acceleration and the
    // sign of pos.
    if (*v > max_v || *v < -max_v) {
        *dv = -*dv;
    } else if (*v < 0) {
        if (ya_random() % 4) {
            *v = 0;
            if (ya_random() % 2)
                *dv = 0;
            else if (*dv < 0)
                *dv = -*dv;
        } else {
            *v = -*v;
            *dv = -*dv;
            *pos = -*pos;
        }
    }

    // Rare random turns: a 1-in-120 chance to reverse the acceleration, and a 1-in-200 chance to
    // restart or scale it.
    if (ya_random() % 120 == 0)
        *dv = -*dv;

    if (ya_random() % 200 == 0) {
        if (*dv == 0)
            *dv = 0.00001;
        else if (ya_random() & 1)
            *dv *= 1.2;
        else
            *dv *= 0.8;
    }
}

double mean_of_three(double f)
{
    double a = random_fraction(f);
    double b = random_fraction(f);
    double c = random_fraction(f);
    return (a + b + c) / 3.0;
}

double reported(double angle)
{
    // The angle's magnitude: -0.3 reads as 0.3.
    return angle < 0 ? 1.0 - (angle + 1.0) : angle;
}

} // namespace

rotator *make_rotator(double spin_x_speed, double spin_y_speed, double spin_z_speed, double spin_accel,
                      double wander_speed, int randomize_initial_state_p)
{
    auto *r = static_cast<rotator *>(calloc(1, sizeof(rotator)));
    if (!r)
        return nullptr;
    DROWSEL_ASSERT(!(spin_x_speed < 0 || spin_y_speed < 0 || spin_z_speed < 0 || wander_speed < 0), "negative speed");

    r->spin_x_speed = spin_x_speed;
    r->spin_y_speed = spin_y_speed;
    r->spin_z_speed = spin_z_speed;
    r->wander_speed = wander_speed;

    if (randomize_initial_state_p) {
        // Each axis draws its fraction, then its sign.
        r->rotx = random_fraction(1.0);
        r->rotx *= random_sign();
        r->roty = random_fraction(1.0);
        r->roty *= random_sign();
        r->rotz = random_fraction(1.0);
        r->rotz *= random_sign();
        // Starts the wander at a random phase.
        r->wander_frame = int(ya_random() % 65535);
    }

    r->dx = mean_of_three(spin_x_speed * 0.006);
    r->dy = mean_of_three(spin_y_speed * 0.006);
    r->dz = mean_of_three(spin_z_speed * 0.006);
    // The velocity limit for all three axes is twice the x velocity.
    r->d_max = r->dx * 2;

    r->ddx = (random_fraction(0.00012) + 0.00006) * spin_x_speed * spin_accel;
    r->ddy = (random_fraction(0.00012) + 0.00006) * spin_y_speed * spin_accel;
    r->ddz = (random_fraction(0.00012) + 0.00006) * spin_z_speed * spin_accel;
    return r;
}

void free_rotator(rotator *r)
{
    free(r);
}

void get_rotation(rotator *rot, double *x_ret, double *y_ret, double *z_ret, int update_p)
{
    if (update_p) {
        rotate_1(&rot->rotx, &rot->dx, &rot->ddx, rot->spin_x_speed, rot->d_max);
        rotate_1(&rot->roty, &rot->dy, &rot->ddy, rot->spin_y_speed, rot->d_max);
        rotate_1(&rot->rotz, &rot->dz, &rot->ddz, rot->spin_z_speed, rot->d_max);
    }
    if (x_ret)
        *x_ret = reported(rot->rotx);
    if (y_ret)
        *y_ret = reported(rot->roty);
    if (z_ret)
        *z_ret = reported(rot->rotz);
}

void get_position(rotator *rot, double *x_ret, double *y_ret, double *z_ret, int update_p)
{
    double x = 0.5, y = 0.5, z = 0.5;
    if (rot->wander_speed != 0) {
        if (update_p)
            rot->wander_frame++;
        double f = rot->wander_frame;
        x = 0.5 + 0.5 * sin(((f * (rot->wander_speed * 0.71)) * 0.5) * M_PI);
        y = 0.5 + 0.5 * sin(((f * (rot->wander_speed * 0.53)) * 0.5) * M_PI);
        z = 0.5 + 0.5 * sin(((f * (rot->wander_speed * 0.37)) * 0.5) * M_PI);
    }
    if (x_ret)
        *x_ret = x;
    if (y_ret)
        *y_ret = y;
    if (z_ret)
        *z_ret = z;
}
