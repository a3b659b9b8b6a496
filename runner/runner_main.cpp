// drowsel-runner: the installed savers in ordinary windows, with their preferences and about panels.
#include "platform/PlatformLog.h"
#include "runner/DisplayCheck.h"
#include "runner/QuitOnSignals.h"
#include "runner/RuntimeDirectory.h"
#include "runner/SaverRunner.h"
#include "runner/SessionPlatform.h"
#include "runner/Translations.h"

#include <QApplication>

int main(int argc, char **argv)
{
    chooseSessionPlatform();
    provideRuntimeDirectory();
    DisplayCheck display = DisplayCheck::forQt();
    if (display.state() != DisplayCheck::State::Usable) {
        platform_log("drowsel-runner: %s", display.state() == DisplayCheck::State::None
                                               ? "no display to show the savers on (DISPLAY is not set)"
                                               : qPrintable(display.problem()));
        return 1;
    }
    QApplication app(argc, argv);
    display.release();
    app.setApplicationName("drowsel-runner");
    installTranslations(app);
    app.setQuitOnLastWindowClosed(true);
    quitOnSignals(app);
    SaverRunner runner(QCoreApplication::applicationDirPath());
    if (!runner.applicationDidFinishLaunching())
        return 1;
    return app.exec();
}
