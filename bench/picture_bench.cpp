// The frame-rate overlay per frame on the Xlib path, and a camera-sized JPEG drawn into a full-HD
// pixmap through the picture loader, against Qt's own decode and scale of the same file.
#include <drowsel/fps.h>
#include "host/ImageViewHost.h"
#include "host/PrefsReader.h"
#include <drowsel/grabscreen.h>

#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <memory>

void startGuiApplication(int &argc, char **argv);

namespace {

// Preference defaults handed to each PrefsReader in overlay; the list ends with nullptr.
const char *const kDefaults[] = {".doFPS: True", ".foreground: white", ".background: black", nullptr};

void overlay(benchmark::State &state, bool solid)
{
    // Each call gets a domain of its own, e.g. org.drowsel.bench.fps.1 for the first and .2 for
    // the second.
    static int domains = 0;
    PrefsReader reader(QString("org.drowsel.bench.fps.%1").arg(++domains), nullptr, kDefaults);
    ImageDisplay display(1280, 720, &reader);
    fps_state *st = fps_init(display.dpy, display.window());
    st->clear_p = solid;
    // A fixed text, so every iteration draws the same string.
    strcpy(st->string, "FPS:  29.9 \nLoad: 39.1% ");
    for (auto _ : state) {
        benchmark::DoNotOptimize(fps_compute(st, 0, -1.0));
        fps_draw(st);
    }
    fps_free(st);
}

void BM_FpsComputeAndDraw(benchmark::State &state) { overlay(state, false); }
void BM_FpsComputeAndDrawSolid(benchmark::State &state) { overlay(state, true); }

// A 4000 x 3000 JPEG with the fine detail of a photograph, made once.
const QString &cameraJpeg()
{
    // These are made on the first call only. The directory and its file last until the program
    // exits, so every benchmark reads the same file.
    static QTemporaryDir dir;
    static QString path = dir.filePath("camera.jpg");
    static bool made = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        uint32_t seed = 1;
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<uint32_t *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                uint32_t noise = (seed >> 24) & 0x1f;
                // Red ramps left to right, green top to bottom and blue runs in diagonal bands 30
                // pixels apart, with noise (0 to 31) added to red and blue. At x 2000, y 0, noise
                // 0: red is 127 and blue is 66 * 17 & 0xff = 98.
                line[x] = 0xff000000u | ((x * 255 / 4000 + noise) & 0xff) << 16 | ((y * 255 / 3000) & 0xff) << 8 |
                          (((x + y) / 30 * 17 + noise) & 0xff);
            }
        }
        return image.save(path, "JPEG", 90);
    }();
    (void)made;
    return path;
}

void BM_LoadImageFileInto1080p(benchmark::State &state)
{
    // Converted once, outside the timed loop, since the loader takes a C string.
    const QByteArray path = cameraJpeg().toUtf8();
    ImageDisplay display(8, 8);
    // The 8 x 8 window only supplies the connection and a drawable; the picture goes into this
    // 1920 x 1080 pixmap.
    Pixmap p = XCreatePixmap(display.dpy, display.window(), 1920, 1080, 32);
    for (auto _ : state) {
        XRectangle geom;
        if (!drowsel_load_image_file(XDefaultScreenOfDisplay(display.dpy), display.window(), p, path.constData(), &geom))
            state.SkipWithError("picture not loaded");
    }
    XFreePixmap(display.dpy, p);
}

// Qt alone: decode the whole file, then scale it smoothly to fit 1920 x 1080.
void BM_QtDecodeThenScale(benchmark::State &state)
{
    const QString path = cameraJpeg();
    for (auto _ : state) {
        // A new reader each iteration, so the whole file is decoded again.
        QImageReader reader(path);
        QImage image = reader.read();
        benchmark::DoNotOptimize(image.scaled(1920, 1080, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

// Qt alone, letting the decoder scale (as the loader does).
void BM_QtDecodeScaled(benchmark::State &state)
{
    const QString path = cameraJpeg();
    for (auto _ : state) {
        QImageReader reader(path);
        // Fitting 4000 x 3000 into 1920 x 1080 with the aspect kept gives 1440 x 1080, the size
        // BM_QtDecodeThenScale ends with.
        reader.setScaledSize(QSize(1440, 1080));
        benchmark::DoNotOptimize(reader.read());
    }
}

} // namespace

BENCHMARK(BM_FpsComputeAndDraw);
BENCHMARK(BM_FpsComputeAndDrawSolid);
BENCHMARK(BM_LoadImageFileInto1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtDecodeThenScale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtDecodeScaled)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QTemporaryDir config;
    // Preferences written by the readers go to a temporary directory. It is set before the
    // application starts and removed when config is destroyed at the end of main.
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    startGuiApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
