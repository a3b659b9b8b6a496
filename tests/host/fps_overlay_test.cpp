// The host's frame-rate overlay: made from "doFPS" when the hack starts, drawn after every frame,
// remade (or dropped) on each restart.
#include "platform/ScreenSaverView.h"
#include "platform/UserDefaults.h"
#include "tests/TestSupport.h"
#include "tests/bundles/TesthackTrace.h"

#include <gtest/gtest.h>

#include <cstring>

using TestSupport::testSaverPath;

namespace {

// Pixels of the frame's bottom-left corner (where the overlay sits) that differ from the top-right one.
int overlayPixels(const QImage &frame)
{
    QRgb background = frame.pixel(frame.width() - 1, 0);
    int n = 0;
    for (int y = frame.height() - 60; y < frame.height(); ++y)
        for (int x = 0; x < 160; ++x)
            n += frame.pixel(x, y) != background;
    return n;
}

} // namespace

TEST(FpsOverlay, DrawnWhileDoFpsIsOnAndGoneAfterARestartWithItOff)
{
    auto *trace = static_cast<TesthackTrace *>(TestSupport::bundleSymbol(testSaverPath("Testhack"), "testhack_trace"));
    ASSERT_TRUE(trace);
    memset(trace, 0, sizeof *trace);
    UserDefaults &args = UserDefaults::forDomain("org.drowsel.Testhack");
    args.setArgument("doFPS", true);
    auto view = TestSupport::makeView(testSaverPath("Testhack"), QRect(0, 0, 320, 240), true);
    ASSERT_TRUE(view);
    view->setDrawsEveryTick(true);
    view->startAnimation();
    view->animateOneFrame();
    EXPECT_GT(overlayPixels(view->renderedFrame()), 20);
    view->stopAnimation();

    args.setArgument("doFPS", false);
    view->startAnimation();
    view->animateOneFrame();
    EXPECT_EQ(overlayPixels(view->renderedFrame()), 0);
    view->stopAnimation();
    args.setArgument("doFPS", true);
}
