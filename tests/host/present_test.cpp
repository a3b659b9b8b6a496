// How a raster view shows its frames: from the tick that drew them, only what they touched.
#include "host/DrowselView.h"
#include "platform/ScreenSaverView.h"
#include "platform/UserDefaults.h"
#include "tests/TestSupport.h"
#include "tests/bundles/TesthackTrace.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using TestSupport::testSaverPath;

namespace {

// Records the region of every paint event the view gets.
class PaintRecorder : public QObject {
public:
    std::vector<QRegion> regions;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent *>(event)->region());
        return false;
    }
};

struct Present : testing::Test {
    TesthackTrace *trace = static_cast<TesthackTrace *>(TestSupport::bundleSymbol(testSaverPath("Testhack"), "testhack_trace"));
    std::unique_ptr<ScreenSaverView> view;
    PaintRecorder paints;

    // A window of its own on the screen, its first frames drawn and shown, nothing recorded yet.
    void SetUp() override
    {
        ASSERT_TRUE(trace);
        memset(trace, 0, sizeof *trace);
        view = TestSupport::makeView(testSaverPath("Testhack"), QRect(0, 0, 320, 240));
        ASSERT_TRUE(view);
        view->show();
        QDeadlineTimer deadline(10000);
        while (!(view->windowHandle() && view->windowHandle()->isExposed()) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        ASSERT_TRUE(view->windowHandle()->isExposed());
        // The frame-rate overlay would add its own text to every frame.
        UserDefaults::forDomain(view->preferencesDomain()).setArgument("doFPS", false);
        view->startAnimation();
        view->animateOneFrame();
        settle();
        view->installEventFilter(&paints);
    }
    void TearDown() override
    {
        if (view && view->isAnimating())
            view->stopAnimation();
    }
    // Lets the loop deliver what is pending (exposures, queued paints); the frames it draws touch nothing.
    static void settle()
    {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // One frame, drawn and presented by a tick; returns the paints it caused during the tick.
    std::vector<QRegion> frame()
    {
        paints.regions.clear();
        int before = trace->draws;
        view->animateOneFrame();
        EXPECT_EQ(trace->draws, before + 1);
        return paints.regions;
    }
};

} // namespace

TEST_F(Present, AFrameShowsWhatItTouchedDuringItsOwnTick)
{
    trace->fill_x = 10, trace->fill_y = 20, trace->fill_width = 5, trace->fill_height = 7;
    std::vector<QRegion> shown = frame();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], QRegion(10, 20, 5, 7));
}

TEST_F(Present, AFrameThatDrawsNothingShowsNothing)
{
    EXPECT_TRUE(frame().empty());
    settle();
    EXPECT_TRUE(paints.regions.empty());
}

TEST_F(Present, AResizedViewIsShownWhole)
{
    view->resize(300, 200);
    std::vector<QRegion> shown = frame();
    QRegion all;
    for (const QRegion &r : shown)
        all += r;
    EXPECT_EQ(all, QRegion(0, 0, 300, 200));
}

TEST_F(Present, TheScreenShowsTheSurface)
{
    trace->fill_width = trace->fill_height = 20;
    for (int i = 0; i < 8; ++i) {
        trace->fill_x = 30 * i, trace->fill_y = 10 * i;
        frame();
    }
    // What the X server holds for the window, not a new rendering of the widget.
    QImage onScreen = view->screen()->grabWindow(view->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    QImage surface = view->renderedFrame().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(onScreen.size(), surface.size());
    EXPECT_TRUE(onScreen == surface);
}

TEST(PresentRegion, DevicePixelsRoundOutwardToLogicalOnes)
{
    struct Case {
        QRect device;
        double ratio;
        QRect logical;
    } cases[] = {
        {{5, 6, 7, 8}, 1.0, {5, 6, 7, 8}},
        {{4, 4, 2, 2}, 2.0, {2, 2, 1, 1}},
        {{3, 3, 1, 1}, 2.0, {1, 1, 1, 1}},
        {{3, 3, 2, 2}, 2.0, {1, 1, 2, 2}},
        {{15, 15, 3, 3}, 1.5, {10, 10, 2, 2}},
        {{16, 16, 1, 1}, 1.5, {10, 10, 2, 2}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DrowselView::logicalRegion({c.device}, c.ratio), QRegion(c.logical))
            << c.device.x() << "," << c.device.y() << " " << c.device.width() << "x" << c.device.height() << " at "
            << c.ratio;
}
