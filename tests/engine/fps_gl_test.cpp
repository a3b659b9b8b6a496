// The frame-rate overlay of the Engine, drawn with GL text: nothing on the first frame (no measurement
// call has come yet), then white text in the chosen corner.
#include "platform/ScreenSaverView.h"
#include "platform/UserDefaults.h"
#include "tests/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// White pixels in a 160 x 50 corner of the frame.
int whiteIn(const QImage &frame, bool top)
{
    int n = 0;
    int y0 = top ? 0 : frame.height() - 50;
    for (int y = y0; y < y0 + 50; ++y)
        for (int x = 0; x < 160; ++x)
            n += (frame.pixel(x, y) & 0xffffff) == 0xffffff;
    return n;
}

} // namespace

TEST(EngineFps, TextAppearsFromTheSecondFrameInTheChosenCorner)
{
    UserDefaults &args = UserDefaults::forDomain("org.drowsel.Engine");
    args.setArgument("engine", QString("vw beetle"));
    args.setArgument("move", false);
    args.setArgument("spin", false);
    args.setArgument("titles", false);
    for (bool top : {false, true}) {
        args.setArgument("doFPS", true);
        args.setArgument("fpsTop", top);
        auto view = TestSupport::makeView(TestSupport::saverPath("Engine"), QRect(0, 0, 320, 240), true);
        ASSERT_TRUE(view);
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
        view->setDrawsEveryTick(true);
        view->startAnimation();
        view->animateOneFrame();
        EXPECT_EQ(whiteIn(view->renderedFrame(), top), 0) << top;
        view->animateOneFrame();
        QImage frame = view->renderedFrame();
        EXPECT_GT(whiteIn(frame, top), 20) << top;
        EXPECT_EQ(whiteIn(frame, !top), 0) << top;
        view->stopAnimation();
    }
    args.setArgument("doFPS", false);
    args.setArgument("fpsTop", false);
}
