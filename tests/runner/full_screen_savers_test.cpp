// The screen saver itself on every monitor, as monitors come and go while it runs.
#include "platform/ScreenSaverView.h"
#include "runner/FullScreenSavers.h"
#include "tests/TestSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

// Qt tells of a monitor plugged in or taken away with these signals; the one screen of the test's display
// stands for both.
TEST(FullScreenSavers, AMonitorAddedGetsAViewAndOneRemovedTakesItsViewsAway)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    FullScreenSavers savers;
    int made = 0;
    savers.start(
        [&](const QRect &frame) {
            ++made;
            return TestSupport::makeView(TestSupport::testSaverPath("Bare"), frame, false).release();
        },
        [] {});
    ASSERT_EQ(savers.count(), int(QGuiApplication::screens().size()));
    ScreenSaverView *first = savers.viewOn(screen);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isFullScreen());
    EXPECT_EQ(first->windowHandle()->screen(), screen);

    emit qGuiApp->screenAdded(screen);
    ASSERT_EQ(savers.count(), int(QGuiApplication::screens().size()) + 1);
    EXPECT_EQ(made, savers.count());
    EXPECT_TRUE(savers.viewOn(screen)->isAnimating());

    emit qGuiApp->screenRemoved(screen);
    EXPECT_EQ(savers.count(), int(QGuiApplication::screens().size()) - 1);
    EXPECT_FALSE(savers.viewOn(screen));

    // Once stopped, monitors coming are not followed.
    savers.stop();
    emit qGuiApp->screenAdded(screen);
    EXPECT_TRUE(savers.isEmpty());
}
