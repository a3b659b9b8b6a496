// drowsel-runner: the installed savers in ordinary windows, with their preferences and about panels.
#include "runner/SaverRunner.h"

#include <QApplication>

#include <cstdio>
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
