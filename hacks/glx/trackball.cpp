/*
 * A virtual trackball for GL scenes. A drag between two points in [-1, 1] is projected onto a
 * sphere that flattens into a hyperbola away from the centre, giving a rotation quaternion. A
 * trackball_state keeps the last pointer position and the accumulated quaternion.
 * gltrackball_start records where a drag begins, each gltrackball_track composes in the rotation
 * since the last point, and gltrackball_rotate multiplies the total into the current GL matrix.
 */
#include <drowsel/trackball.h>

#include "platform/PlatformLog.h"

#include <GL/gl.h>
#include <cmath>
#include <cstdlib>

namespace {

constexpr float kRadius = 0.8f;
// Compositions between renormalisations of the accumulated quaternion. Plain add_quats calls share one
// count; each trackball counts its own drags, so one scene's drags never move another's renormalisation.
constexpr int kRenormCount = 97;
// Renormalisation count for add_quats, shared by every caller of it.
int renorm_counter = 0;

void vzero(float v[3]) { v[0] = v[1] = v[2] = 0; }
void vset(float v[3], float x, float y, float z) { v[0] = x; v[1] = y; v[2] = z; }
void vsub(const float a[3], const float b[3], float d[3])
{
    d[0] = a[0] - b[0];
    d[1] = a[1] - b[1];
    d[2] = a[2] - b[2];
}
void vcopy(const float a[3], float d[3]) { d[0] = a[0]; d[1] = a[1]; d[2] = a[2]; }
void vcross(const float a[3], const float b[3], float d[3])
{
    float t[3];
    t[0] = (a[1] * b[2]) - (a[2] * b[1]);
    t[1] = (a[2] * b[0]) - (a[0] * b[2]);
    t[2] = (a[0] * b[1]) - (a[1] * b[0]);
    vcopy(t, d);
}
float vlength(const float v[3]) { return sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
void vscale(float v[3], float s) { v[0] *= s; v[1] *= s; v[2] *= s; }
void vnormal(float v[3]) { vscale(v, 1.0f / vlength(v)); }
float vdot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void vadd(const float a[3], const float b[3], float d[3])
{
    d[0] = a[0] + b[0];
    d[1] = a[1] + b[1];
    d[2] = a[2] + b[2];
}

// Height of (x, y) over a sphere of radius r, or over the hyperbola it meets away from the centre.
float project_to_sphere(float r, float x, float y)
{
    // The sphere and the hyperbola meet at d = r/√2, both at height r/√2 (about 0.566 for r =
    // 0.8), so the height is continuous.
    float d = sqrtf(x * x + y * y);
    if (d < r * 0.70710678118654752440)
        return sqrtf(r * r - d * d);
    float t = float(r / 1.41421356237309504880);
    return t * t / d;
}

void normalize_quat(float q[4])
{
    float mag = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    for (int i = 0; i < 4; i++)
        q[i] /= mag;
}

// Window pixels to [-1, 1] across, y up.
float norm_x(int px, int w) { return float((2.0 * px - w) / w); }
// Example for h = 100: py 0, 50 and 100 give 1, 0 and -1, so y grows upward. norm_x maps across
// the same way, without the flip.
float norm_y(int py, int h) { return float((h - 2.0 * py) / h); }

} // namespace

void trackball(float q[4], float p1x, float p1y, float p2x, float p2y)
{
    // No movement gives the identity quaternion.
    if (p1x == p2x && p1y == p2y) {
        vzero(q);
        q[3] = 1.0f;
        return;
    }
    float p1[3], p2[3], a[3], d[3];
    vset(p1, p1x, p1y, project_to_sphere(kRadius, p1x, p1y));
    vset(p2, p2x, p2y, project_to_sphere(kRadius, p2x, p2y));
    // The axis is perpendicular to both projected points. The angle is twice the asin of half the
    // chord between them over the radius, clamped so asin stays defined.
    vcross(p2, p1, a);
    vsub(p1, p2, d);
    float t = float(vlength(d) / (2.0 * kRadius));
    if (t > 1.0f)
        t = 1.0f;
    if (t < -1.0f)
        t = -1.0f;
    float phi = float(2.0 * asin(t));
    axis_to_quat(a, phi, q);
}

void axis_to_quat(float a[3], float phi, float q[4])
{
    vnormal(a);
    vcopy(a, q);
    vscale(q, float(sin(phi / 2.0)));
    q[3] = float(cos(phi / 2.0));
}

namespace {

// The quaternion product q2·q1, built in temporaries first so dest may be q1 or q2, as
// gltrackball_track does. The counter starts at 0, so every 98th call on the same counter resets
// it and renormalises dest.
void compose_quats(const float q1[4], const float q2[4], float dest[4], int &counter)
{
    float t1[3], t2[3], t3[3], tf[4];
    vcopy(q1, t1);
    vscale(t1, q2[3]);
    vcopy(q2, t2);
    vscale(t2, q1[3]);
    vcross(q2, q1, t3);
    vadd(t1, t2, tf);
    vadd(t3, tf, tf);
    tf[3] = q1[3] * q2[3] - vdot(q1, q2);
    for (int i = 0; i < 4; i++)
        dest[i] = tf[i];

    if (++counter > kRenormCount) {
        counter = 0;
        normalize_quat(dest);
    }
}

} // namespace

void add_quats(float q1[4], float q2[4], float dest[4])
{
    compose_quats(q1, q2, dest, renorm_counter);
}

// Fills m from q; gltrackball_rotate hands it to glMultMatrixf unchanged.
void build_rotmatrix(float m[4][4], float q[4])
{
    float x = q[0], y = q[1], z = q[2], w = q[3];
    m[0][0] = 1.0f - 2.0f * (y * y + z * z);
    m[0][1] = 2.0f * (x * y - z * w);
    m[0][2] = 2.0f * (z * x + y * w);
    m[0][3] = 0.0f;
    m[1][0] = 2.0f * (x * y + z * w);
    m[1][1] = 1.0f - 2.0f * (z * z + x * x);
    m[1][2] = 2.0f * (y * z - x * w);
    m[1][3] = 0.0f;
    m[2][0] = 2.0f * (z * x - y * w);
    m[2][1] = 2.0f * (y * z + x * w);
    m[2][2] = 1.0f - 2.0f * (y * y + x * x);
    m[2][3] = 0.0f;
    m[3][0] = 0.0f;
    m[3][1] = 0.0f;
    m[3][2] = 0.0f;
    m[3][3] = 1.0f;
}

trackball_state *gltrackball_init()
{
    auto *ts = static_cast<trackball_state *>(calloc(1, sizeof(trackball_state)));
    if (ts)
        gltrackball_reset(ts);
    return ts;
}

void gltrackball_reset(trackball_state *ts)
{
    ts->x = ts->y = 0;
    ts->q[0] = ts->q[1] = ts->q[2] = 0;
    ts->q[3] = 1.0f;
    ts->renorm_count = 0;
}

void gltrackball_start(trackball_state *ts, int x, int y, int w, int h)
{
    ts->x = x;
    ts->y = y;
}

void gltrackball_track(trackball_state *ts, int x, int y, int w, int h)
{
    float q2[4];
    // Rotation for the drag from the last recorded point to (x, y), both scaled to [-1, 1] across
    // w × h; the new point then starts the next drag.
    trackball(q2, norm_x(ts->x, w), norm_y(ts->y, h), norm_x(x, w), norm_y(y, h));
    ts->x = x;
    ts->y = y;
    // Composed into ts->q in place, renormalised on this trackball's own count.
    compose_quats(q2, ts->q, ts->q, ts->renorm_count);
}

void gltrackball_rotate(trackball_state *ts)
{
    GLfloat m[4][4];
    build_rotmatrix(m, ts->q);
    glMultMatrixf(&m[0][0]);
}

void gltrackball_get_quaternion(trackball_state *ts, float q[4])
{
    for (int i = 0; i < 4; i++)
        q[i] = ts->q[i];
}

// A wheel step acts as a short drag from the centre of a 100 × 100 area: buttons 4 and 5 drag
// vertically, 6 and 7 horizontally. Button 4 with percent 10 drags from (50, 50) to (50, 45).
void gltrackball_mousewheel(trackball_state *ts, int button, int percent, int flip_p)
{
    bool horizontal;
    double move;
    switch (button) {
    case 4: horizontal = false; move = 1 - percent / 100.0; break;
    case 5: horizontal = false; move = 1 + percent / 100.0; break;
    case 6: horizontal = true; move = 1 - percent / 100.0; break;
    case 7: horizontal = true; move = 1 + percent / 100.0; break;
    default:
        DROWSEL_FAIL("button %d is not a wheel button", button);
    }
    gltrackball_start(ts, 50, 50, 100, 100);
    if (horizontal)
        gltrackball_track(ts, int(50 * move), 50, 100, 100);
    else
        gltrackball_track(ts, 50, int(50 * move), 100, 100);
}
