#pragma once

// A virtual trackball: mouse drags read as turns of a sphere under the pointer, accumulated in a unit
// quaternion (x, y, z, w). The gltrackball_ calls keep one scene's state in window pixels.

#include <drowsel/cdefs.h>

DROWSEL_BEGIN_DECLS

// The rotation taking normalised point p1 to p2.
void trackball(float q[4], float p1x, float p1y, float p2x, float p2y);
// dest = q1 composed onto q2; dest may be q1 or q2.
void add_quats(float q1[4], float q2[4], float dest[4]);
void build_rotmatrix(float m[4][4], float q[4]);
// Normalises a in place.
void axis_to_quat(float a[3], float phi, float q[4]);

struct trackball_state {
    int x, y;
    float q[4];
    int renorm_count; // drags composed since q was last renormalised
};
typedef struct trackball_state trackball_state;

trackball_state *gltrackball_init(void);
void gltrackball_reset(trackball_state *);
void gltrackball_start(trackball_state *, int x, int y, int w, int h);
void gltrackball_track(trackball_state *, int x, int y, int w, int h);
// Multiplies the current GL matrix by the rotation.
void gltrackball_rotate(trackball_state *);
void gltrackball_get_quaternion(trackball_state *, float q[4]);
// Buttons 4 to 7; any other aborts.
void gltrackball_mousewheel(trackball_state *, int button, int percent, int flip_p);

DROWSEL_END_DECLS
