// A hack written in C runs under the host: its positional table, defaults and switches are read, and its
// Xlib calls reach the emulation and draw.
#include "platform/ScreenSaverView.h"
#include "platform/UserDefaults.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

using TestSupport::testSaverPath;

TEST(CHack, DrawsItsBoxesAndLineInTheColourItsSwitchGives)
{
    const QRgb black = qRgb(0, 0, 0), green = qRgb(0, 0xff, 0), blue = qRgb(0, 0, 0xff), red = qRgb(0xff, 0, 0);
    struct Case {
        const char *boxColor; // null: the hack's own default
        QRgb box;
    } cases[] = {{nullptr, green}, {"#FF0000", red}};
    UserDefaults &args = UserDefaults::forDomain("org.drowsel.Cdraw");
    for (const Case &c : cases) {
        if (c.boxColor)
            args.setArgument("boxColor", QString::fromLatin1(c.boxColor));
        auto view = TestSupport::makeView(testSaverPath("Cdraw"), QRect(0, 0, 320, 240), true);
        ASSERT_TRUE(view);
        view->startAnimation();
        view->animateOneFrame();
        QImage frame = view->renderedFrame();
        view->stopAnimation();
        struct Probe {
            int x, y;
            QRgb expected;
        } probes[] = {
            {10, 10, c.box},  {49, 39, c.box},  {50, 20, black}, {9, 20, black},  {20, 40, black},
            {60, 10, c.box},  {79, 29, c.box},  {80, 15, black}, {0, 100, blue}, {149, 100, blue},
            {75, 99, black},  {75, 101, black}, {152, 100, black},
        };
        for (const Probe &p : probes)
            EXPECT_EQ(frame.pixel(p.x, p.y) & 0xffffff, p.expected & 0xffffff)
                << (c.boxColor ? c.boxColor : "default") << " at " << p.x << "," << p.y;
    }
}
