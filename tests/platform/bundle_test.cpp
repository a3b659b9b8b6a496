#include "platform/Bundle.h"
#include "platform/PlatformLog.h"
#include "platform/ScreenSaverView.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

TEST(Bundle, ReadsInfoAndFindsItsModuleSymbolsAndClass)
{
    QString path = TestSupport::testSaverPath("Testhack");
    auto bundle = Bundle::open(path);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->name(), "Testhack");
    EXPECT_EQ(bundle->principalClassName(), "DrowselTesthackView");
    EXPECT_EQ(bundle->resourcePath(), path + "/Contents/Resources");
    EXPECT_TRUE(bundle->modulePath().endsWith("/Contents/Linux/testhack.so"));
    EXPECT_TRUE(bundle->dataPointerForName("testhack_drowsel_function_table"));
    EXPECT_FALSE(bundle->dataPointerForName("no_such_symbol"));
    EXPECT_TRUE(bundle->principalClass());
}

TEST(Bundle, AnObjectKnowsTheBundleOfItsClass)
{
    auto view = TestSupport::makeView(TestSupport::testSaverPath("Bare"));
    ASSERT_TRUE(view);
    auto bundle = Bundle::bundleForObject(view.get());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->bundlePath(), TestSupport::testSaverPath("Bare"));
    // Code outside any bundle has none.
    ScreenSaverView plain(QRect(0, 0, 10, 10), true);
    EXPECT_FALSE(Bundle::bundleForObject(&plain));
}

TEST(Bundle, MissingOrBrokenInfoIsNoBundle)
{
    EXPECT_FALSE(Bundle::open("/nonexistent/Thing.saver"));
}

TEST(PlatformLogDeathTest, AssertionFailureNamesMethodFileAndMessage)
{
    EXPECT_DEATH(platform_assert_failed("DrowselView::startAnimation", "host/DrowselView", "already %s", "animating"),
                 "DrowselView::startAnimation.*host/DrowselView.*already animating");
}
