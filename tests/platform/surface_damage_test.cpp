/*
 * Checks the damage list a surface keeps. Rectangles are clipped to the bounds set with setBounds,
 * and empty or wholly outside ones are dropped, so (90,40,20,20) on 100 by 50 keeps only its 10 by
 * 10 corner. One inside a kept rectangle adds nothing, and one around kept rectangles replaces
 * them. take() hands the list over once and empties it.
 */
#include "platform/SurfaceDamage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Sets only the bounds, from the origin, so each test clips against its own width and height.
SurfaceDamage over(int width, int height)
{
    SurfaceDamage damage;
    damage.setBounds(QSize(width, height));
    return damage;
}

} // namespace

TEST(SurfaceDamage, KeepsRectanglesClippedToTheSurfaceAndTakesThemOnce)
{
    SurfaceDamage damage = over(100, 50);
    damage.add(QRect(90, 40, 20, 20));
    damage.add(QRect(-5, -5, 5, 5)); // wholly outside: nothing
    damage.add(QRect(10, 10, 0, 4)); // empty: nothing
    EXPECT_EQ(damage.take(), std::vector<QRect>{QRect(90, 40, 10, 10)});
    EXPECT_TRUE(damage.isEmpty());
    EXPECT_TRUE(damage.take().empty());
}

TEST(SurfaceDamage, ARectangleInsideAnotherAddsNothingAndOneAroundOthersReplacesThem)
{
    SurfaceDamage damage = over(100, 100);
    damage.add(QRect(10, 10, 5, 5));
    damage.add(QRect(30, 30, 5, 5));
    damage.add(QRect(11, 11, 2, 2));
    EXPECT_EQ(damage.rects().size(), 2u);
    damage.add(QRect(0, 0, 40, 40));
    EXPECT_EQ(damage.rects(), std::vector<QRect>{QRect(0, 0, 40, 40)});
}

TEST(SurfaceDamage, PastItsLimitTheListFoldsIntoItsBoundingBox)
{
    SurfaceDamage damage = over(1000, 100);
    for (int i = 0; i < int(SurfaceDamage::kMaxRects); ++i)
        damage.add(QRect(10 * i, 5, 2, 3));
    EXPECT_EQ(damage.rects().size(), SurfaceDamage::kMaxRects);
    damage.add(QRect(500, 60, 1, 1));
    // The new rectangle at (500,60) goes past kMaxRects, so the union of everything is kept: it
    // starts at x 0 and y 5 from the first rectangle and ends at x 500 and y 60 from the last,
    // which makes it 501 wide and 56 high.
    EXPECT_EQ(damage.rects(), std::vector<QRect>{QRect(0, 5, 501, 56)});
}
