/*
 * Tests the ya_random generator and its derived forms. Its first draw in a fresh process is a
 * fixed value; reseeding, even with the same seed or seed 0 twice, does not replay earlier output;
 * random_fraction stays within [0, limit] and random_sign gives only 1 or -1.
 */
#include <drowsel/yarandom.h>

#include <gtest/gtest.h>

#include <vector>

// The generator's state is process-wide, so the first draw is checked in a fresh child process.
TEST(YaRandomDeathTest, FirstDrawOfAFreshProcessIsTheDoubledFirstWord)
{
    // EXPECT_EXIT runs the block in a child process, so its draw sees untouched state and this
    // process's state is unaffected; the exit code carries the result back.
    EXPECT_EXIT(
        {
            uint32_t v = ya_random();
            exit(v == 0xD701E6CCu ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(YaRandom, ReseedingWithTheSameSeedDoesNotRepeatTheSequence)
{
    ya_rand_init(12345);
    std::vector<uint32_t> first;
    for (int i = 0; i < 8; ++i)
        first.push_back(ya_random());
    ya_rand_init(12345);
    std::vector<uint32_t> second;
    for (int i = 0; i < 8; ++i)
        second.push_back(ya_random());
    // The same seed must not replay the sequence, so reseeding mixes into the existing state
    // instead of replacing it.
    EXPECT_NE(first, second);
}

TEST(YaRandom, ClockSeedsInQuickSuccessionStillChangeTheState)
{
    ya_rand_init(0);
    uint32_t a = ya_random();
    ya_rand_init(0);
    uint32_t b = ya_random();
    EXPECT_NE(a, b);
}

TEST(YaRandom, DerivedFormsStayInRange)
{
    ya_rand_init(7);
    for (int i = 0; i < 1000; ++i) {
        // Across 1000 draws with limit 2.5, every fraction stays within [0, 2.5].
        double f = random_fraction(2.5);
        EXPECT_GE(f, 0.0);
        EXPECT_LE(f, 2.5);
        int s = random_sign();
        EXPECT_TRUE(s == 1 || s == -1);
    }
}
