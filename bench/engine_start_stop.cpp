// Starts and stops one Engine view with the frame-rate meter many times in one process (10,000 by default) and
// prints its resident memory and the GL objects the runs left as it goes; every hundredth start's first frame
// must equal the very first start's (a fresh engine: crank angle 0, no flash), and no stop may leave a GL
// object of its run alive.
#include "platform/Bundle.h"
#include "platform/PlatformLog.h"
#include "platform/ScreenSaverView.h"
#include "platform/UserDefaults.h"
#include "tests/ResidentSize.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char **argv)
{
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    if (!getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    long cycles = argc > 1 ? atol(argv[1]) : 10000;
    auto bundle = Bundle::open(QStringLiteral(DROWSEL_SAVER_DIR) + "/Engine.saver");
    if (!bundle || !bundle->principalClass())
        return 1;
    UserDefaults &defaults = UserDefaults::forDomain("org.drowsel.Engine");
    defaults.setArgument("engine", "Jaguar XKE");
    defaults.setArgument("titles", true);
    defaults.setArgument("move", false);
    defaults.setArgument("spin", false);
    defaults.setArgument("doFPS", true);
    std::unique_ptr<ScreenSaverView> view(bundle->principalClass()(QRect(0, 0, 160, 120), true));
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->show();
    view->setDrawsEveryTick(true);

    QElapsedTimer clock;
    clock.start();
    QImage first;
    long warm = 0;
    long left = 0;
    for (long i = 0; i < cycles; ++i) {
        view->startAnimation();
        view->animateOneFrame();
        if (i % 100 == 0) {
            QImage frame = view->renderedFrame();
            if (first.isNull())
                first = frame;
            else if (frame != first) {
                platform_log("start %ld: the first frame differs from the first start's", i);
                view->stopAnimation();
                return 1;
            }
        }
        view->animateOneFrame();
        view->stopAnimation();
        left += view->runCounters().glObjectsLeftByRun;
        if (view->runCounters().liveGLObjects != 0) {
            platform_log("start %ld: %ld GL objects alive after the stop", i, view->runCounters().liveGLObjects);
            return 1;
        }
        if (i == 99)
            warm = residentKilobytes();
        if ((i + 1) % 1000 == 0 || i + 1 == cycles || i == 99)
            printf("cycles %6ld  resident %6ld kB  %.1f ms per cycle  GL objects left by runs %ld\n", i + 1,
                   residentKilobytes(), double(clock.elapsed()) / double(i + 1), left);
        fflush(stdout);
    }
    printf("resident after 100 cycles %ld kB, after %ld cycles %ld kB\n", warm, cycles, residentKilobytes());
    return 0;
}
