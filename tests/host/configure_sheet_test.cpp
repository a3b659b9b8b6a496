// The host view's preferences sheet comes from the XML description in its bundle.
#include "platform/ScreenSaverView.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

TEST(ConfigureSheet, BundleWithoutDescriptionOffersNone)
{
    auto view = TestSupport::makeView(TestSupport::testSaverPath("Bare"));
    ASSERT_TRUE(view);
    QWidget *sheet = reinterpret_cast<QWidget *>(1);
    std::string log = TestSupport::stderrOf([&] { sheet = view->configureSheet(); });
    EXPECT_EQ(sheet, nullptr);
    EXPECT_EQ(log, "bare.xml does not exist in the application bundle: " +
                       (TestSupport::testSaverPath("Bare") + "/Contents/Resources/").toStdString() + "\n");
}
