// Slideshow's frame at 1920x1080 (panning, zooming and cross-fading camera-sized pictures) against the
// Engine's at the same size, the processor time of the whole process per frame (the decoding thread
// included); and the time from starting Slideshow on a folder of 100,000 pictures to its first picture.
#include "platform/Bundle.h"
#include "platform/ScreenSaverView.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
std::shared_ptr<Bundle> g_slideshow, g_engine;
QString g_pictures, g_manyPictures;

std::unique_ptr<ScreenSaverView> makeView(const std::shared_ptr<Bundle> &bundle, QSize size)
{
    auto view = std::unique_ptr<ScreenSaverView>(bundle->principalClass()(QRect(QPoint(0, 0), size), true));
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->show();
    view->setDrawsEveryTick(true);
    return view;
}

void runFrames(benchmark::State &state, const std::shared_ptr<Bundle> &bundle)
{
    auto view = makeView(bundle, QSize(kWidth, kHeight));
    view->startAnimation();
    for (int i = 0; i < 30; ++i)
        view->animateOneFrame();
    for (auto _ : state)
        view->animateOneFrame();
    view->stopAnimation();
}

void BM_SlideshowFrame1080p(benchmark::State &state)
{
    UserDefaults &args = UserDefaults::forDomain("org.drowsel.Slideshow");
    args.setArgument("folder", g_pictures);
    // A new picture every second with a half-second fade: decoding and cross-fading are in the figure.
    args.setArgument("duration", 1.0);
    args.setArgument("fade", 0.5);
    runFrames(state, g_slideshow);
    args.clearArguments();
}
BENCHMARK(BM_SlideshowFrame1080p)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->MinTime(5);

void BM_EngineFrame1080p(benchmark::State &state)
{
    runFrames(state, g_engine);
}
BENCHMARK(BM_EngineFrame1080p)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->MinTime(5);

// From start to the first frame with a picture in it, over 100,000 files in 100 folders.
void BM_SlideshowFirstPictureOf100000(benchmark::State &state)
{
    UserDefaults &args = UserDefaults::forDomain("org.drowsel.Slideshow");
    args.setArgument("folder", g_manyPictures);
    args.setArgument("panZoom", false);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto view = makeView(g_slideshow, QSize(320, 180));
        view->startAnimation();
        bool shown = false;
        while (!shown && clock.elapsed() < 30000) {
            view->animateOneFrame();
            shown = (view->renderedFrame().pixel(160, 90) & 0xffffff) != 0;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        view->stopAnimation();
        if (!shown)
            state.SkipWithError("no picture within 30 s");
    }
    args.clearArguments();
}
BENCHMARK(BM_SlideshowFirstPictureOf100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Camera-sized JPEGs of gradients: `count` different pictures.
bool writePictures(const QString &dir, int count)
{
    for (int i = 0; i < count; ++i) {
        QImage picture(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                row[x] = qRgb((x / 16 + i * 40) & 0xff, y * 255 / 3000, (x ^ y) & 0xff);
        }
        if (!picture.save(dir + QString("/picture%1.jpg").arg(i), "JPEG", 85))
            return false;
    }
    return true;
}

// 100,000 names in 100 folders, hard links to a few small pictures (the walk is what is measured; a file
// system allows some tens of thousands of links to one file).
bool writeManyPictures(const QString &dir)
{
    QImage small(64, 48, QImage::Format_RGB32);
    small.fill(0xff808080);
    for (int folder = 0; folder < 100; ++folder) {
        QString source = dir + QString("/source%1.jpg").arg(folder / 10);
        if (folder % 10 == 0 && !small.save(source, "JPEG"))
            return false;
        QString sub = dir + QString("/%1").arg(folder);
        QDir().mkpath(sub);
        for (int i = 0; i < 1000; ++i)
            if (link(source.toLocal8Bit().constData(), (sub + QString("/p%1.jpg").arg(i)).toLocal8Bit().constData()) != 0)
                return false;
    }
    for (int i = 0; i < 10; ++i)
        QFile::remove(dir + QString("/source%1.jpg").arg(i));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir config, pictures, many;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    if (!getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    g_slideshow = Bundle::open(QStringLiteral(DROWSEL_SAVER_DIR) + "/Slideshow.saver");
    g_engine = Bundle::open(QStringLiteral(DROWSEL_SAVER_DIR) + "/Engine.saver");
    if (!g_slideshow || !g_engine) {
        std::fprintf(stderr, "bench_slideshow: cannot open the Slideshow and Engine bundles\n");
        return 1;
    }
    if (!writePictures(pictures.path(), 6) || !writeManyPictures(many.path())) {
        std::fprintf(stderr, "bench_slideshow: cannot write the pictures in %s\n", qPrintable(QDir::tempPath()));
        return 1;
    }
    g_pictures = pictures.path();
    g_manyPictures = many.path();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
