#include "platform/ScreenSaverView.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>

#include <gtest/gtest.h>

// A full-screen saver ends when the pointer moves beyond a few pixels from where it was when the saver
// started, whether that is the first motion seen, one large jump, or a jump onto another monitor.
TEST(ScreenSaverView, PointerMotionIsMeasuredFromWhereItWasAtTheStart)
{
    struct Case { QPointF offset; bool ends; } cases[] = {
        {{3, 4}, false},
        {{0, 0}, false},
        {{12, 0}, true},
        {{400, 300}, true},
        {{-1920, 0}, true}, // onto the monitor to the left
    };
    for (const Case &c : cases) {
        ScreenSaverView view(QRect(0, 0, 200, 150), false);
        int ended = 0;
        view.setMouseTracking(true); // as the full-screen runner does: motion without a button arrives
        view.setUserActivityHandler([&] { ++ended; });
        QPointF global = QPointF(QCursor::pos()) + c.offset;
        QMouseEvent move(QEvent::MouseMove, view.mapFromGlobal(global), global, Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &move);
        EXPECT_EQ(ended > 0, c.ends) << c.offset.x() << "," << c.offset.y();
    }
}
