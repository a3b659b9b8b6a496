// Slideshow: its order, and the saver showing a folder of generated pictures: each appears, none twice in a
// cycle, an unreadable one is skipped with one line, and memory stays flat over camera-sized pictures.
#include "shuffle_order.h"

#include "platform/ScreenSaverView.h"
#include "platform/UserDefaults.h"
#include "tests/ResidentSize.h"
#include "tests/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QDir>

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

UserDefaults &slideshowArgs()
{
    return UserDefaults::forDomain("org.drowsel.Slideshow");
}

std::unique_ptr<ScreenSaverView> startSlideshow(const QString &folder, QSize size = QSize(160, 120))
{
    slideshowArgs().setArgument("folder", folder);
    slideshowArgs().setArgument("duration", 0.0);
    slideshowArgs().setArgument("fade", 0.0);
    slideshowArgs().setArgument("panZoom", false);
    auto view = TestSupport::makeView(TestSupport::saverPath("Slideshow"), QRect(QPoint(0, 0), size), true);
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->show();
    view->setDrawsEveryTick(true);
    view->startAnimation();
    return view;
}

} // namespace

TEST(SlideshowOrder, EveryPictureOnceACycleWhileTheListGrows)
{
    std::mt19937 generator(7);
    ShuffleOrder order([&](std::size_t n) { return std::size_t(generator() % n); });
    EXPECT_EQ(order.next(0), 0u); // nothing found yet
    // Three found, then seven more while the first cycle runs: the cycle shows all ten once.
    std::set<std::size_t> seen;
    for (int i = 0; i < 2; ++i)
        seen.insert(order.next(3));
    for (int i = 0; i < 8; ++i)
        seen.insert(order.next(10));
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(order.cycle(), 1);
    // Later cycles: each a permutation, never starting with the picture that ended the one before.
    std::size_t last = 99;
    for (int cycle = 2; cycle < 40; ++cycle) {
        std::set<std::size_t> shown;
        for (int i = 0; i < 10; ++i) {
            std::size_t next = order.next(10);
            if (i == 0) {
                EXPECT_NE(next, last);
            }
            shown.insert(next);
            last = next;
        }
        EXPECT_EQ(shown.size(), 10u);
        EXPECT_EQ(order.cycle(), cycle);
    }
    // All shown while more may come: nothing until the caller allows a new cycle.
    ShuffleOrder waiting([](std::size_t) { return std::size_t(0); });
    EXPECT_EQ(waiting.next(1, false), 0u);
    EXPECT_EQ(waiting.next(1, false), 1u);
    EXPECT_EQ(waiting.next(2, false), 1u);
    EXPECT_EQ(waiting.next(2, false), 2u);
    EXPECT_EQ(waiting.next(2, true), 0u);
    // One picture is shown again and again.
    ShuffleOrder single([](std::size_t) { return std::size_t(0); });
    EXPECT_EQ(single.next(1), 0u);
    EXPECT_EQ(single.next(1), 0u);
}

TEST(Slideshow, ShowsEachPictureAndSkipsAnUnreadableOneWithALine)
{
    // Off screen, as `drowsel` draws it: each picture in a folder (one level down) beside a broken file.
    const QRgb colours[] = {0xffff0000, 0xff00ff00, 0xff0000ff};
    for (QRgb colour : colours) {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("inner");
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(dir.filePath("inner/picture.PNG"), "PNG"));
        for (const char *name : {"broken.jpg", "notes.txt"}) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        }
        QString output = dir.filePath("frame.png");
        QProcess drowsel;
        drowsel.start(QStringLiteral(DROWSEL_BIN_DIR "/drowsel"),
                      {"Slideshow", "--frames", "3000", "--size", "160x120", "--output", output, "-folder", dir.path(),
                       "-duration", "0", "-fade", "0", "-no-pan-zoom", "-delay", "20000"});
        ASSERT_TRUE(drowsel.waitForFinished(60000));
        EXPECT_EQ(drowsel.exitCode(), 0);
        QImage frame(output);
        ASSERT_FALSE(frame.isNull());
        EXPECT_EQ(frame.pixel(80, 60), colour);
        // The broken file is named on a line of its own each time its turn comes; nothing else is said but
        // where the frame went.
        QStringList lines = QString::fromUtf8(drowsel.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
        int skips = 0;
        for (const QString &line : lines) {
            if (line.contains("wrote frame"))
                continue;
            EXPECT_TRUE(line.startsWith("drowsel: Slideshow: skipped ") || line.startsWith("Slideshow: skipped "))
                << line.toStdString();
            EXPECT_TRUE(line.endsWith("broken.jpg: not a picture that can be read")) << line.toStdString();
            skips++;
        }
        EXPECT_GE(skips, 1);
    }
}

TEST(Slideshow, SaysWhichFolderHoldsNoPictures)
{
    QTemporaryDir dir;
    QString output = dir.filePath("frame.png");
    QProcess drowsel;
    drowsel.start(QStringLiteral(DROWSEL_BIN_DIR "/drowsel"),
                  {"Slideshow", "--frames", "300", "--size", "200x120", "--output", output, "-folder",
                   dir.filePath("empty")});
    ASSERT_TRUE(drowsel.waitForFinished(60000));
    QImage frame(output);
    ASSERT_FALSE(frame.isNull());
    int lit = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            lit += (frame.pixel(x, y) & 0xffffff) != 0;
    EXPECT_GT(lit, 50); // a line of text
}

// Camera pictures of 24 megapixels, shown one after another as fast as they decode: the process holds no
// more after many of them than after the first few (each is decoded at the screen's size; two are on
// screen and one is being decoded at any time).
TEST(Slideshow, MemoryStaysFlatOverCameraSizedPictures)
{
    QTemporaryDir dir;
    QImage camera(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < camera.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(camera.scanLine(y));
        for (int x = 0; x < camera.width(); ++x)
            row[x] = qRgb(x * 255 / 6000, y * 255 / 4000, (x ^ y) & 0xff);
    }
    ASSERT_TRUE(camera.save(dir.filePath("camera0.jpg"), "JPEG", 80));
    camera = QImage();
    for (int i = 1; i < 40; ++i)
        ASSERT_TRUE(QFile::copy(dir.filePath("camera0.jpg"), dir.filePath(QString("camera%1.jpg").arg(i))));

    auto view = startSlideshow(dir.path(), QSize(640, 360));
    auto runFor = [&](int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            view->animateOneFrame();
            QCoreApplication::processEvents();
        }
    };
    runFor(1500);
    long early = residentKilobytes();
    runFor(6000);
    long late = residentKilobytes();
    view->stopAnimation();
    slideshowArgs().clearArguments();
    RecordProperty("residentEarlyKiB", std::to_string(early));
    RecordProperty("residentLateKiB", std::to_string(late));
    ASSERT_GT(early, 0);
    // One 24-megapixel picture decoded whole would be 94 MB.
    EXPECT_LT(late - early, 16 * 1024) << early << " KiB early, " << late << " KiB late";
}
