// Patchwork as a user meets it: it starts, draws a quilt, follows resizes and answers clicks on patches.
#include "platform/ScreenSaverView.h"
#include "platform/UserDefaults.h"
#include "tests/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <unistd.h>

namespace {

std::unique_ptr<ScreenSaverView> startPatchwork(QSize size, int count = 4)
{
    UserDefaults::forDomain("org.drowsel.Patchwork").setArgument("count", qlonglong(count));
    auto view = TestSupport::makeView(TestSupport::saverPath("Patchwork"), QRect(QPoint(0, 0), size), true);
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->show();
    view->setDrawsEveryTick(true);
    view->startAnimation();
    view->animateOneFrame();
    return view;
}

bool click(ScreenSaverView *view, QPointF at)
{
    QMouseEvent e(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    e.setAccepted(false);
    QCoreApplication::sendEvent(view, &e);
    return e.isAccepted();
}

} // namespace

TEST(Patchwork, DrawsAQuiltOfManyColours)
{
    auto view = startPatchwork(QSize(320, 240));
    for (int i = 0; i < 10; ++i)
        view->animateOneFrame();
    QImage frame = view->renderedFrame();
    ASSERT_EQ(frame.size(), QSize(320, 240));
    std::set<QRgb> colours;
    for (int y = 0; y < frame.height(); y += 4)
        for (int x = 0; x < frame.width(); x += 4)
            colours.insert(frame.pixel(x, y));
    EXPECT_GT(colours.size(), 8u);
    view->stopAnimation();
}

TEST(Patchwork, AClickAnywhereIsOnAPatch)
{
    // 4 patches of 100 pixels across a 400 x 250 view: three rows, the outer ones cut by the edges.
    auto view = startPatchwork(QSize(400, 250));
    EXPECT_TRUE(click(view.get(), QPointF(150, 100)));
    EXPECT_TRUE(click(view.get(), QPointF(150, 10)));
    EXPECT_TRUE(click(view.get(), QPointF(399, 249)));
    view->stopAnimation();
}

// The quilt covers the whole window at every patch count and shape: no row or column is left as background.
TEST(Patchwork, CoversTheWholeWindowAtEveryCountAndShape)
{
    struct Case {
        QSize size;
        int count;
    };
    const Case cases[] = {{{480, 270}, 3}, {{270, 480}, 3}, {{320, 256}, 5}, {{400, 300}, 7},
                          {{60, 500}, 2},  {{333, 97}, 40}, {{481, 271}, 4}, {{300, 300}, 9}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1x%2, %3 across").arg(c.size.width()).arg(c.size.height()).arg(c.count).toStdString());
        auto view = startPatchwork(c.size, c.count);
        const QImage frame = view->renderedFrame();
        view->stopAnimation();
        ASSERT_EQ(frame.size(), c.size);
        auto blank = [&](bool row, int at) {
            const int n = row ? frame.width() : frame.height();
            for (int i = 0; i < n; ++i)
                if ((row ? frame.pixel(i, at) : frame.pixel(at, i)) != 0xff000000u)
                    return false;
            return true;
        };
        for (int y = 0; y < frame.height(); ++y)
            ASSERT_FALSE(blank(true, y)) << "row " << y << " is background";
        for (int x = 0; x < frame.width(); ++x)
            ASSERT_FALSE(blank(false, x)) << "column " << x << " is background";
    }
}

TEST(Patchwork, FollowsAResize)
{
    auto view = startPatchwork(QSize(200, 100));
    view->resize(300, 200);
    view->animateOneFrame();
    QImage frame = view->renderedFrame();
    EXPECT_EQ(frame.size(), QSize(300, 200));
    // The new area is sewn, not left as the black background.
    EXPECT_NE(frame.pixel(280, 150), 0xff000000u);
    view->stopAnimation();
}

namespace {

// A 64 x 64 picture file of one colour, 0xff123456, in `dir`; its path, or empty when it cannot be written.
QString writePicture(const QTemporaryDir &dir)
{
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(0xff123456);
    QString file = dir.filePath("picture.png");
    return picture.save(file) ? file : QString();
}

} // namespace

TEST(Patchwork, ShowsAPictureFileInTheMiddlePatchAndButtonsSewnOn)
{
    QTemporaryDir dir;
    QString file = writePicture(dir);
    ASSERT_FALSE(file.isEmpty());
    UserDefaults &args = UserDefaults::forDomain("org.drowsel.Patchwork");
    args.setArgument("imageFile", file);
    // 4 patches of 80 pixels across 320 x 240: 12 patches, the middle one (6) at (160, 80).
    auto view = startPatchwork(QSize(320, 240));
    args.setArgument("imageFile", QString());
    QImage frame = view->renderedFrame();
    EXPECT_EQ(frame.pixel(200, 120), 0xff123456u);
    EXPECT_EQ(frame.pixel(170, 150), 0xff123456u);
    // Every third patch (1, 4, 7, 10) starts with a button in its top-right corner; the first frame
    // re-sews one patch, which may lose it. A button shows the sprite's own colours.
    int buttons = 0;
    for (int i : {1, 4, 7, 10}) {
        std::set<QRgb> corner;
        int x0 = (i % 4) * 80 + 50, y0 = (i / 4) * 80;
        for (int y = y0; y < y0 + 30; ++y)
            for (int x = x0; x < x0 + 30; ++x)
                corner.insert(frame.pixel(x, y));
        buttons += corner.count(0xffd9a441u) && corner.count(0xff3c2a1eu);
    }
    EXPECT_GE(buttons, 3);
    view->stopAnimation();
}

TEST(Patchwork, ThePicturePatchIsTheOneUnderTheWindowsCentre)
{
    QTemporaryDir dir;
    QString file = writePicture(dir);
    ASSERT_FALSE(file.isEmpty());
    UserDefaults &args = UserDefaults::forDomain("org.drowsel.Patchwork");
    // Quilts of 8 x 6 and 6 x 4 patches: the centre lies on a seam, and the patch right of and below it
    // holds the picture.
    struct Case {
        QSize size;
        int count;
        QRect patch;
    } cases[] = {{QSize(640, 480), 8, QRect(320, 240, 80, 80)}, {QSize(600, 400), 6, QRect(300, 200, 100, 100)}};
    for (const Case &c : cases) {
        args.setArgument("imageFile", file);
        auto view = startPatchwork(c.size, c.count);
        args.setArgument("imageFile", QString());
        QImage frame = view->renderedFrame();
        view->stopAnimation();
        EXPECT_EQ(frame.pixel(c.patch.center()), 0xff123456u) << c.count;
        EXPECT_EQ(frame.pixel(c.patch.topLeft()), 0xff123456u) << c.count;
    }
}

TEST(Patchwork, ARemovedHighlightLeavesNoTrace)
{
    UserDefaults::forDomain("org.drowsel.Patchwork").setArgument("highlightInterval", qlonglong(100));
    UserDefaults::forDomain("org.drowsel.Patchwork").setArgument("delay", qlonglong(60000000));
    auto view = startPatchwork(QSize(320, 240));
    view->setDrawsEveryTick(false);
    QImage before = view->renderedFrame();
    // Several highlights come and go; afterwards at most the one patch lit now differs.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 450)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QImage after = view->renderedFrame();
    QRect changed;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    const int cell = 320 / 4;
    EXPECT_FALSE(changed.isEmpty()); // a highlight is showing
    EXPECT_LE(changed.width(), cell);
    EXPECT_LE(changed.height(), cell);
    view->stopAnimation();
    UserDefaults::forDomain("org.drowsel.Patchwork").clearArguments();
}

// Runners start and stop savers all day: ten thousand runs of Patchwork in one view, each leaving its
// highlight timeout armed when it stops, end with no crash and no growth.
TEST(Patchwork, TenThousandStartsAndStopsKeepMemoryFlat)
{
    UserDefaults::forDomain("org.drowsel.Patchwork").setArgument("count", qlonglong(2));
    auto view = TestSupport::makeView(TestSupport::saverPath("Patchwork"), QRect(0, 0, 48, 32), true);
    ASSERT_TRUE(view);
    auto [before, after] = TestSupport::residentAcrossRuns(view.get(), 1000, 10000);
    ASSERT_GT(before, 0);
    EXPECT_LT(after - before, 1024) << "resident " << before << " KiB before, " << after << " KiB after";
    UserDefaults::forDomain("org.drowsel.Patchwork").clearArguments();
}
