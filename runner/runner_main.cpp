// drowsel-runner: the installed savers in ordinary windows, with their preferences and about panels.
#include "platform/PlatformLog.h"
#include "runner/DisplayCheck.h"
#include "runner/QuitOnSignals.h"
#include "runner/SaverRunner.h"

#include <QApplication>

#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    // Qt complains on standard error when this is unset; give it the private folder it would use anyway.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QByteArray runtime = "/tmp/runtime-" + QByteArray::number(getuid());
        mkdir(runtime.constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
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
    app.setQuitOnLastWindowClosed(true);
    quitOnSignals(app);
    SaverRunner runner(QCoreApplication::applicationDirPath());
    if (!runner.applicationDidFinishLaunching())
        return 1;
    return app.exec();
}
