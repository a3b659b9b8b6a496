// The host view's preferences sheet comes from the XML description in its bundle.
#include "platform/ScreenSaverView.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

// In a child process: making a view merges the built-in switches into the bundle's table, which other
// tests of this program look at before they make one.
TEST(ConfigureSheet, BundleWithoutDescriptionOffersNone)
{
    EXPECT_EXIT(
        {
            auto view = TestSupport::makeView(TestSupport::testSaverPath("Bare"));
            _exit(view && view->configureSheet() == nullptr ? 0 : 1);
        },
        testing::ExitedWithCode(0),
        "bare.xml does not exist in the application bundle: [^\n]*/tests/savers/Bare.saver/Contents/Resources/\n");
}
