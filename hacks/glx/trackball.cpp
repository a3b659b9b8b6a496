#include "hacks/glx/trackball.h"
void trackball(float[4], float, float, float, float) {}
void add_quats(float[4], float[4], float[4]) {}
void build_rotmatrix(float[4][4], float[4]) {}
void axis_to_quat(float[3], float, float[4]) {}
trackball_state *gltrackball_init() { return nullptr; }
void gltrackball_reset(trackball_state *) {}
void gltrackball_start(trackball_state *, int, int, int, int) {}
void gltrackball_track(trackball_state *, int, int, int, int) {}
void gltrackball_rotate(trackball_state *) {}
void gltrackball_get_quaternion(trackball_state *, float[4]) {}
void gltrackball_mousewheel(trackball_state *, int, int, int) {}
