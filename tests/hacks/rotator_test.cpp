/*
 * Tests the rotator: which random draws it makes when created, how it reports and advances angles
 * and positions, and that it stops the process on negative speeds. Each test seeds the shared
 * generator with kSeed first. Where exact values matter, a Draws object reads the coming draws in
 * a forked child, so the test can recompute what make_rotator stores and compare with exact
 * equality. RotatorPtr hands each rotator back to free_rotator when the test ends. Several tests
 * write rotator fields directly to set up a case before calling get_rotation or get_position.
 */
#include <drowsel/rotator.h>
#include <drowsel/yarandom.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Lets unique_ptr release a rotator through free_rotator instead of delete.
struct RotatorDeleter {
    void operator()(rotator *r) const { free_rotator(r); }
};
using RotatorPtr = std::unique_ptr<rotator, RotatorDeleter>;

// A fixed seed, so every test that calls ya_rand_init(kSeed) sees the same sequence of draws.
constexpr unsigned kSeed = 4321;

// The generator cannot be rewound, so the draws to come are read in a forked child, which starts from
// the same state, and replayed here.
struct Draws {
    // The child makes n draws and writes them to the pipe, then exits. The parent reads until a
    // short read or end of file. If pipe fails, values stays empty, and the tests' size checks or
    // at() report it.
    explicit Draws(int n)
    {
        int fd[2];
        if (pipe(fd) != 0)
            return;
        pid_t pid = fork();
        // _exit leaves the child without running exit handlers or flushing buffers it shares with
        // the parent test process.
        if (pid == 0) {
            close(fd[0]);
            for (int i = 0; i < n; i++) {
                uint32_t v = ya_random();
                if (write(fd[1], &v, sizeof v) != sizeof v)
                    _exit(1);
            }
            _exit(0);
        }
        // The parent must close its write end, or read would never see end of file once the child
        // finishes.
        close(fd[1]);
        uint32_t v;
        while (read(fd[0], &v, sizeof v) == sizeof v)
            values.push_back(v);
        close(fd[0]);
        // Reaps the child so no zombie is left.
        waitpid(pid, nullptr, 0);
    }
    // at() throws std::out_of_range if a test uses more draws than were read, instead of reading
    // past the vector.
    uint32_t next() { return values.at(used++); }
    // Maps a 32-bit draw onto [0, f]. With f = 1, 0 gives 0, 4294967295 gives 1, and 2147483648
    // gives about 0.5.
    double fraction(double f) { return double(next()) * f / 4294967295.0; }
    // Only the low bit counts: odd draws give +1, even ones -1.
    int sign() { return (next() & 1) ? 1 : -1; }
    // Uses three draws, each scaled by f, and returns their average.
    double meanOfThree(double f)
    {
        double a = fraction(f), b = fraction(f), c = fraction(f);
        return (a + b + c) / 3.0;
    }

    std::vector<uint32_t> values;
    size_t used = 0;
};

} // namespace

// Replays make_rotator's draws in order. Each axis angle takes two draws (magnitude, then sign),
// the frame one, the three velocities three each, and the three accelerations one each: 19 of the
// 32 read.
TEST(Rotator, CreationDrawsItsRandomNumbersInOrder)
{
    ya_rand_init(kSeed);
    Draws draws(32);
    ASSERT_EQ(draws.values.size(), 32u);
    // In the expected values below, the first three arguments act as per-axis scales and the
    // fourth multiplies the acceleration.
    RotatorPtr r(make_rotator(0.5, 0.25, 1.0, 2.0, 0.01, 1));
    ASSERT_TRUE(r);

    double rot[3];
    for (double &a : rot) {
        a = draws.fraction(1.0);
        a *= draws.sign();
    }
    // The remainder keeps the frame in 0..65534.
    const int frame = int(draws.next() % 65535);
    const double dx = draws.meanOfThree(0.5 * 0.006), dy = draws.meanOfThree(0.25 * 0.006),
                 dz = draws.meanOfThree(1.0 * 0.006);
    // The acceleration lies in 0.00006..0.00018 before scaling. A draw at mid range gives (0.00006
    // + 0.00006) * 0.5 * 2.0 = 0.00012 for x.
    const double ddx = (draws.fraction(0.00012) + 0.00006) * 0.5 * 2.0;
    const double ddy = (draws.fraction(0.00012) + 0.00006) * 0.25 * 2.0;
    const double ddz = (draws.fraction(0.00012) + 0.00006) * 1.0 * 2.0;

    EXPECT_EQ(r->rotx, rot[0]);
    EXPECT_EQ(r->roty, rot[1]);
    EXPECT_EQ(r->rotz, rot[2]);
    EXPECT_EQ(r->wander_frame, frame);
    EXPECT_EQ(r->dx, dx);
    EXPECT_EQ(r->dy, dy);
    EXPECT_EQ(r->dz, dz);
    // d_max is twice the x velocity only.
    EXPECT_EQ(r->d_max, 2 * dx);
    EXPECT_EQ(r->ddx, ddx);
    EXPECT_EQ(r->ddy, ddy);
    EXPECT_EQ(r->ddz, ddz);
    // Nothing more was drawn.
    EXPECT_EQ(ya_random(), draws.next());
}

// With the last two arguments zero, nothing random sets the starting angles or the frame.
TEST(Rotator, UnrandomisedStartsAtZeroAndItsFirstStepReportsTheVelocity)
{
    ya_rand_init(kSeed);
    RotatorPtr r(make_rotator(1, 1, 1, 1, 0, 0));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->rotx, 0);
    EXPECT_EQ(r->roty, 0);
    EXPECT_EQ(r->rotz, 0);
    EXPECT_EQ(r->wander_frame, 0);

    const double v[3] = {r->dx, r->dy, r->dz};
    double a[3];
    // One update from angle 0 moves each axis by exactly its velocity.
    get_rotation(r.get(), &a[0], &a[1], &a[2], 1);
    const double stored[3] = {r->rotx, r->roty, r->rotz};
    for (int i = 0; i < 3; i++) {
        ASSERT_GT(v[i], 0) << i;
        EXPECT_NEAR(a[i], v[i], 1e-15) << i;
        // Stored negative: an angle of exactly 0 goes on in the decreasing direction.
        EXPECT_EQ(stored[i], -v[i]) << i;
    }
}

// The first update with null outputs moves the state away from its initial values. The snapshot is
// taken after that.
TEST(Rotator, ReadingWithoutUpdateChangesNothingAndDrawsNothing)
{
    ya_rand_init(kSeed);
    RotatorPtr r(make_rotator(0.5, 0.5, 0.5, 1, 0.01, 1));
    get_rotation(r.get(), nullptr, nullptr, nullptr, 1);
    const rotator before = *r;

    // The child takes the peek, so the parent's generator still returns this value next, unless a
    // read without update draws.
    Draws draws(1);
    double a[3], b[3], p[3], q[3];
    get_rotation(r.get(), &a[0], &a[1], &a[2], 0);
    get_position(r.get(), &p[0], &p[1], &p[2], 0);
    get_rotation(r.get(), &b[0], &b[1], &b[2], 0);
    get_position(r.get(), &q[0], &q[1], &q[2], 0);
    EXPECT_EQ(ya_random(), draws.next());
    // Compares the whole struct byte by byte, padding included.
    EXPECT_EQ(memcmp(&before, r.get(), sizeof(rotator)), 0);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(a[i], b[i]);
        EXPECT_EQ(p[i], q[i]);
    }
}

// Speeds of zero with wander zero: the angles never move and every position coordinate stays 0.5.
TEST(Rotator, StillAxesKeepTheirAnglesAndNoWanderStaysInTheMiddle)
{
    ya_rand_init(kSeed);
    RotatorPtr r(make_rotator(0, 0, 0, 1, 0, 1));
    double first[3];
    get_rotation(r.get(), &first[0], &first[1], &first[2], 0);
    for (int step = 0; step < 100; step++) {
        double a[3], p[3];
        get_rotation(r.get(), &a[0], &a[1], &a[2], 1);
        get_position(r.get(), &p[0], &p[1], &p[2], 1);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(a[i], first[i]);
            EXPECT_EQ(p[i], 0.5);
        }
    }
}

TEST(Rotator, NegativeAnglesAreReportedByTheirMagnitude)
{
    ya_rand_init(kSeed);
    RotatorPtr r(make_rotator(0, 0, 0, 1, 0, 0));
    // The reported value is the magnitude of the stored one, so -0.25 and 0.25 both read 0.25.
    struct Case { double stored, reported; } cases[] = {{-0.25, 0.25}, {0.25, 0.25}, {-1.0, 1.0}, {0.0, 0.0}};
    for (const Case &c : cases) {
        r->rotx = c.stored;
        double x;
        get_rotation(r.get(), &x, nullptr, nullptr, 0);
        EXPECT_EQ(x, c.reported) << c.stored;
    }
}

TEST(Rotator, ZeroAccelerationIsRestartedByTheOneInTwoHundredDraw)
{
    // Steps until a restart happens, with the acceleration held at zero before each step.
    ya_rand_init(kSeed);
    RotatorPtr r(make_rotator(0.5, 0, 0, 1, 0, 0));
    bool restarted = false;
    // The 20000 cap bounds the loop if the draw never comes.
    for (int step = 0; step < 20000 && !restarted; step++) {
        r->ddx = 0;
        r->dx = 0.001;
        get_rotation(r.get(), nullptr, nullptr, nullptr, 1);
        restarted = r->ddx != 0;
    }
    ASSERT_TRUE(restarted);
    // Only the magnitude is checked, because the restart may pick either sign.
    EXPECT_EQ(std::fabs(r->ddx), 0.00001);
}

// The position follows 0.5 + 0.5 * sin(frame * wander * k * 0.5 * pi), with k of 0.71, 0.53 and
// 0.37 for x, y and z. Each update adds one to the frame first.
TEST(Rotator, WanderFollowsItsFrameCounter)
{
    ya_rand_init(kSeed);
    RotatorPtr r(make_rotator(0, 0, 0, 1, 0.01, 1));
    const int start = r->wander_frame;
    EXPECT_GE(start, 0);
    EXPECT_LT(start, 65535);
    double p[3];
    for (int step = 1; step <= 3; step++) {
        get_position(r.get(), &p[0], &p[1], &p[2], 1);
        const double f = start + step;
        EXPECT_EQ(r->wander_frame, start + step);
        EXPECT_EQ(p[0], 0.5 + 0.5 * sin(((f * (0.01 * 0.71)) * 0.5) * M_PI));
        EXPECT_EQ(p[1], 0.5 + 0.5 * sin(((f * (0.01 * 0.53)) * 0.5) * M_PI));
        EXPECT_EQ(p[2], 0.5 + 0.5 * sin(((f * (0.01 * 0.37)) * 0.5) * M_PI));
    }
}

// A negative value in either the spin or the wander argument ends the process with the same
// message.
TEST(RotatorDeathTest, NegativeSpeedStopsTheProcess)
{
    EXPECT_DEATH(make_rotator(0.5, -0.1, 0.5, 1, 0, 0), "make_rotator, hacks/glx/rotator.cpp: negative speed");
    EXPECT_DEATH(make_rotator(0.5, 0.5, 0.5, 1, -0.01, 0), "make_rotator, hacks/glx/rotator.cpp: negative speed");
}
