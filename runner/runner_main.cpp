// drowsel-runner: the installed savers in ordinary windows, with their preferences and about panels.
#include "platform/PlatformLog.h"
#include "runner/DisplayCheck.h"
#include "runner/ProgramHelp.h"
#include "runner/QuitOnSignals.h"
#include "runner/RuntimeDirectory.h"
#include "runner/SaverRunner.h"
#include "runner/SessionPlatform.h"
#include "runner/Translations.h"

#include <QApplication>

namespace {

const char kUsage[] = "usage: drowsel-runner [--help | --version]\n"
                      "  Shows the installed savers, one at a time, in an ordinary window: a menu to switch savers,\n"
                      "  their preferences and about panels. SELECTED_SAVER=NAME starts with that saver.\n"
                      "  Needs a display (Wayland or X11); `drowsel --frames N --output FILE.png` draws without one.\n";

} // namespace

int main(int argc, char **argv)
{
    // A value here means the arguments were answered; it becomes the exit status before any
    // session, directory or display setup runs.
    if (std::optional<int> answered = answerHelpOrVersion(argc, argv, "drowsel-runner", kUsage))
        return *answered;
    chooseSessionPlatform();
    provideRuntimeDirectory();
    DisplayCheck display = DisplayCheck::forQt();
    if (display.state() != DisplayCheck::State::Usable) {
        // Only the None state gets the no-display prefix; any other unusable state logs its
        // problem text alone, and either way the run exits with status 1 before Qt starts.
        platform_log("drowsel-runner: %s%s",
                     display.state() == DisplayCheck::State::None ? "no display to show the savers on: " : "",
                     qPrintable(display.problem()));
        return 1;
    }
    QApplication app(argc, argv);
    // The check is released only after QApplication has been built, so it is held across Qt's own
    // start.
    display.release();
    app.setApplicationName("drowsel-runner");
    installTranslations(app);
    app.setQuitOnLastWindowClosed(true);
    quitOnSignals(app);
    SaverRunner runner(QCoreApplication::applicationDirPath());
    // A false return ends the run with status 1 without entering the event loop.
    if (!runner.applicationDidFinishLaunching())
        return 1;
    return app.exec();
}
