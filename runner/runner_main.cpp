// drowsel-runner: the installed savers in ordinary windows, with their preferences and about panels.
#include "runner/RuntimeDirectory.h"
#include "runner/SaverRunner.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    provideRuntimeDirectory();
    // Qt aborts without a display; say so in one line instead.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        fprintf(stderr, "drowsel-runner: no display to show the savers on (DISPLAY is not set)\n");
        return 1;
    }
    QApplication app(argc, argv);
    app.setApplicationName("drowsel-runner");
    app.setQuitOnLastWindowClosed(true);
    SaverRunner runner(QCoreApplication::applicationDirPath());
    if (!runner.applicationDidFinishLaunching())
        return 1;
    return app.exec();
}
