/*
 * Tests the trackball's wheel steps, centre drags, quaternion composition with its periodic
 * renormalisation, rotation matrix, reset, axis_to_quat, and its GL rotate call. Resulting
 * quaternions are turned into an angle and a unit axis by turnOf, then compared with tolerances.
 * TrackballPtr releases gltrackball_init's result with free. Several tests read or write the
 * state's x, y and q fields directly. The last test needs an offscreen GL context and checks the
 * modelview matrix after gltrackball_rotate.
 */
#include <drowsel/trackball.h>
#include "tests/hacks/OffscreenGL.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// Releases trackball state with free() rather than delete.
struct TrackballDeleter {
    void operator()(trackball_state *ts) const { free(ts); }
};
using TrackballPtr = std::unique_ptr<trackball_state, TrackballDeleter>;

struct Turn {
    double degrees;
    double axis[3];
};

// The angle is 2 * acos(w) in degrees and the axis is the normalised vector part. For example, (0,
// 0, sin 45°, cos 45°) gives 90° about z. The identity has a zero vector part, so its axis is
// reported as zeros.
Turn turnOf(const float q[4])
{
    Turn t{};
    t.degrees = 2 * acos(double(q[3])) * 180 / M_PI;
    double s = sqrt(double(q[0]) * q[0] + double(q[1]) * q[1] + double(q[2]) * q[2]);
    for (int i = 0; i < 3; i++)
        t.axis[i] = s > 0 ? q[i] / s : 0;
    return t;
}

// The angle uses the caller's tolerance; the axis components always use 1e-6.
void expectTurn(const float q[4], double degrees, double ax, double ay, double az, double tolerance,
                const char *what)
{
    Turn t = turnOf(q);
    EXPECT_NEAR(t.degrees, degrees, tolerance) << what;
    EXPECT_NEAR(t.axis[0], ax, 1e-6) << what;
    EXPECT_NEAR(t.axis[1], ay, 1e-6) << what;
    EXPECT_NEAR(t.axis[2], az, 1e-6) << what;
}

} // namespace

// Buttons 4 and 5 turn about +x and -x, and 6 and 7 about +y and -y, each by the same step.
TEST(Trackball, WheelStepsTurnAboutSevenDegrees)
{
    struct Case { int button; double ax, ay; } cases[] = {
        {4, 1, 0}, {5, -1, 0}, {6, 0, 1}, {7, 0, -1},
    };
    for (const Case &c : cases) {
        TrackballPtr ts(gltrackball_init());
        ASSERT_TRUE(ts);
        gltrackball_mousewheel(ts.get(), c.button, 10, 0);
        float q[4];
        gltrackball_get_quaternion(ts.get(), q);
        std::string what = "button " + std::to_string(c.button);
        expectTurn(q, 7.18, c.ax, c.ay, 0, 0.005, what.c_str());
        // The wheel step starts and ends in a virtual 100 x 100 window.
        EXPECT_EQ(ts->x, c.button < 6 ? 50 : (c.button == 6 ? 45 : 55)) << what;
        // Button 4 leaves the pointer at (50, 45), button 5 at (50, 55), 6 at (45, 50) and 7 at
        // (55, 50).
        EXPECT_EQ(ts->y, c.button < 6 ? (c.button == 4 ? 45 : 55) : 50) << what;
    }
}

TEST(Trackball, DragsFromTheCentre)
{
    struct Case { int x0, y0, x1, y1; double degrees, ax, ay, az; } cases[] = {
        // Centre to the middle of the right edge: t = 0.693, 87.8 degrees about y.
        {320, 240, 640, 240, 87.78, 0, -1, 0},
        // Corner to opposite corner: t over 1 is held at 1, a half turn.
        {0, 0, 640, 480, 180.0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        TrackballPtr ts(gltrackball_init());
        gltrackball_start(ts.get(), c.x0, c.y0, 640, 480);
        gltrackball_track(ts.get(), c.x1, c.y1, 640, 480);
        float q[4];
        gltrackball_get_quaternion(ts.get(), q);
        Turn t = turnOf(q);
        EXPECT_NEAR(t.degrees, c.degrees, 0.01) << c.x1;
        // The axis is only checked below a half turn, so the corner case's listed axis is never
        // compared.
        if (c.degrees < 180)
            expectTurn(q, c.degrees, c.ax, c.ay, c.az, 0.01, "edge");
        // Tracking leaves the last pointer position in x and y.
        EXPECT_EQ(ts->x, c.x1);
        EXPECT_EQ(ts->y, c.y1);
    }

    // The same point twice: no turn.
    float q[4];
    // Identical start and end points give the identity quaternion exactly.
    trackball(q, 0.3f, -0.2f, 0.3f, -0.2f);
    EXPECT_EQ(q[0], 0);
    EXPECT_EQ(q[1], 0);
    EXPECT_EQ(q[2], 0);
    EXPECT_EQ(q[3], 1);
}

// Composing with the identity leaves q alone until renormalisation divides it by its squared norm,
// 4, turning w = 2 into 0.5. The first loop finds that point, and the second times a full period
// from it.
TEST(Trackball, ComposedQuaternionIsDividedByItsSquaredNormEveryNinetyEightCompositions)
{
    float identity[4] = {0, 0, 0, 1};
    float q[4] = {0, 0, 0, 2};
    // The counter is shared by every caller; find where it stands, then measure one full period.
    int calls = 0;
    // The 200 cap stops the loop if no renormalisation happens.
    while (q[3] == 2 && calls < 200) {
        add_quats(identity, q, q);
        calls++;
    }
    ASSERT_EQ(q[3], 0.5f);
    ASSERT_LE(calls, 98);
    // Restores w = 2 so the next renormalisation shows up again.
    q[3] = 2;
    calls = 0;
    while (q[3] == 2 && calls < 200) {
        add_quats(identity, q, q);
        calls++;
    }
    EXPECT_EQ(calls, 98);
    EXPECT_EQ(q[3], 0.5f);
}

// Fifty compositions on busy must not shift where other renormalises. other still needs its full
// 98 drags.
TEST(Trackball, EachTrackballRenormalisesOnItsOwnCount)
{
    TrackballPtr busy(gltrackball_init()), other(gltrackball_init());
    for (int i = 0; i < 50; i++)
        gltrackball_track(busy.get(), 0, 0, 100, 100); // no motion: composes the identity
    // A squared norm of 4 makes other's next renormalisation visible as w = 0.5.
    other->q[3] = 2;
    int drags = 0;
    while (other->q[3] == 2 && drags < 200) {
        gltrackball_track(other.get(), 0, 0, 100, 100);
        drags++;
    }
    EXPECT_EQ(drags, 98);
    EXPECT_EQ(other->q[3], 0.5f);
}

TEST(Trackball, RotationMatrixAndReset)
{
    // A quarter turn about z.
    const float s = float(sqrt(0.5));
    float q[4] = {0, 0, s, s};
    float m[4][4];
    build_rotmatrix(m, q);
    const float *e = &m[0][0];
    // Read row by row, m[0] is {0, -1, 0, 0}, m[1] is {1, 0, 0, 0}, and the last two rows are the
    // identity's.
    const float expected[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(e[i], expected[i], 1e-6) << i;

    TrackballPtr ts(gltrackball_init());
    gltrackball_start(ts.get(), 10, 10, 100, 100);
    gltrackball_track(ts.get(), 60, 30, 100, 100);
    // Reset clears both the pointer position and the accumulated turn.
    gltrackball_reset(ts.get());
    float r[4];
    gltrackball_get_quaternion(ts.get(), r);
    EXPECT_EQ(ts->x, 0);
    EXPECT_EQ(ts->y, 0);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], 0);
    EXPECT_EQ(r[2], 0);
    EXPECT_EQ(r[3], 1);
}

// A half turn about (0, 3, 4): the axis is scaled to length 5, giving (0, 0.6, 0.8) in the
// caller's array. sin(pi/2) = 1 copies it into q, and w is cos(pi/2), which in float is only near
// zero.
TEST(Trackball, AxisToQuatNormalisesTheCallersAxis)
{
    float a[3] = {0, 3, 4};
    float q[4];
    axis_to_quat(a, float(M_PI), q);
    EXPECT_FLOAT_EQ(a[1], 0.6f);
    EXPECT_FLOAT_EQ(a[2], 0.8f);
    EXPECT_FLOAT_EQ(q[1], 0.6f);
    EXPECT_FLOAT_EQ(q[2], 0.8f);
    EXPECT_NEAR(q[3], 0, 1e-7);
}

TEST(TrackballDeathTest, OnlyWheelButtonsTurn)
{
    TrackballPtr ts(gltrackball_init());
    // Any button outside 4..7 ends the process with this message.
    EXPECT_DEATH(gltrackball_mousewheel(ts.get(), 3, 10, 0), "button 3 is not a wheel button");
}

TEST(Trackball, RotateMultipliesTheCurrentMatrixByTheRotationMatrixAsStored)
{
    OffscreenGL gl(8, 8);
    ASSERT_TRUE(gl.ok()) << "no GL context";
    TrackballPtr ts(gltrackball_init());
    gltrackball_start(ts.get(), 10, 20, 100, 100);
    gltrackball_track(ts.get(), 70, 40, 100, 100);
    float m[4][4];
    // The expected rotation is built from the same q that gltrackball_rotate will use.
    build_rotmatrix(m, ts->q);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(2, 2, 2);
    gltrackball_rotate(ts.get());
    GLfloat got[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, got);
    // GL reads the array column by column: element i of it lands at element i of the matrix it returns.
    const float *e = &m[0][0];
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(got[i], (i % 4 == 3 ? 1.0f : 2.0f) * e[i], 1e-6) << i;
}
