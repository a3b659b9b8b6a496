/*
 * Tests display and root-window queries against the TestDisplay host. They check that the view's
 * size and origin appear in the display, attribute, geometry, translation and pointer queries,
 * that XLookupString uses the keycode as the character, and that window-only calls die when given
 * a pixmap.
 */
#include "tests/TestDisplay.h"

#include <gtest/gtest.h>

TEST(Display, RootWindowReportsTheViewsGeometry)
{
    TestDisplay t(640, 480);
    t.host.origin = {100, 22};
    // The origin is set before the resize call, so the display picks it up.
    ombrel_window_resized(t.dpy, t.window());
    EXPECT_EQ(XDisplayWidth(t.dpy, 0), 640);
    EXPECT_EQ(XDisplayHeight(t.dpy, 0), 480);

    XWindowAttributes a;
    // The pattern fill proves that each checked field was actually written.
    memset(&a, 0x55, sizeof a);
    EXPECT_EQ(XGetWindowAttributes(t.dpy, t.window(), &a), 0);
    EXPECT_EQ(a.width, 640);
    EXPECT_EQ(a.depth, 32);
    EXPECT_EQ(a.border_width, 0);
    EXPECT_EQ(a.colormap, nullptr);
    EXPECT_EQ(a.visual, XDefaultVisualOfScreen(XDefaultScreenOfDisplay(t.dpy)));

    Window root;
    int x, y;
    unsigned int w, h, bw, depth;
    EXPECT_EQ(XGetGeometry(t.dpy, t.window(), &root, &x, &y, &w, &h, &bw, &depth), True);
    EXPECT_EQ(root, t.window());
    EXPECT_EQ(w, 640u);
    EXPECT_EQ(depth, 32u);

    int rx, ry;
    Window child = nullptr;
    XTranslateCoordinates(t.dpy, t.window(), nullptr, 0, 0, &rx, &ry, &child);
    EXPECT_EQ(rx, 100);
    EXPECT_EQ(ry, 22);
    EXPECT_EQ(child, t.window());

    // The pointer is at (110.5, 30) in view terms. rx becomes 110, and the window coordinates
    // subtract the origin: 110-100=10 and 30-22=8.
    t.host.pointer = {110.5f, 30};
    int wx, wy;
    XQueryPointer(t.dpy, t.window(), nullptr, nullptr, &rx, &ry, &wx, &wy, nullptr);
    EXPECT_EQ(rx, 110);
    EXPECT_EQ(wx, 10);
    EXPECT_EQ(wy, 8);
}

TEST(Display, LookupStringTreatsTheKeycodeAsTheCharacter)
{
    XKeyEvent e{KeyPress, 0, 233};
    char buf[4] = {'x', 'x', 'x', 'x'};
    KeySym sym = 0;
    // With room for one byte, the keycode 233 is written as that byte and as the symbol, buf[1] is
    // left alone, and the call still returns 0.
    EXPECT_EQ(XLookupString(&e, buf, 1, &sym, nullptr), 0);
    EXPECT_EQ(sym, 233u);
    EXPECT_EQ(buf[0], char(233));
    EXPECT_EQ(buf[1], 'x');
    EXPECT_EQ(XLookupString(&e, buf, 0, &sym, nullptr), 0);
    EXPECT_EQ(XLookupString(&e, buf, 4, nullptr, nullptr), 0);
    // With four bytes of room, the byte after the character is set to 0.
    EXPECT_EQ(buf[1], 0);
}

TEST(DisplayDeathTest, WindowOnlyCallsRefuseAPixmap)
{
    TestDisplay t;
    // A zeroed drawable marked PIXMAP, never created through X.
    ombrel_Drawable fake{};
    fake.type = PIXMAP;
    EXPECT_DEATH(ombrel_window_view(&fake), "not a window");
    XWindowAttributes a;
    EXPECT_DEATH(XGetWindowAttributes(t.dpy, &fake, &a), "not a window");
}
