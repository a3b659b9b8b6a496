// drowsel-settings: the screen-saver settings window — the installed savers with live previews, their
// options, and the idle daemon.
#include "platform/PlatformLog.h"
#include "runner/DisplayCheck.h"
#include "runner/ProgramHelp.h"
#include "runner/QuitOnSignals.h"
#include "runner/RuntimeDirectory.h"
#include "runner/SessionPlatform.h"
#include "runner/Translations.h"
#include "settings/SettingsWindow.h"

#include <QApplication>
#include <QIcon>

namespace {

// The text answerHelpOrVersion prints for --help.
const char kUsage[] = "usage: drowsel-settings [--help | --version]\n"
                      "  The Screen Saver settings window: choose the saver, set its options with a live preview,\n"
                      "  and say when the screen saver starts, blanks the screen and locks the session.\n"
                      "  Needs a display (Wayland or X11).\n";

} // namespace

int main(int argc, char **argv)
{
    // Help and version are answered before any display is looked at, and their status is the exit
    // status.
    if (std::optional<int> answered = answerHelpOrVersion(argc, argv, "drowsel-settings", kUsage))
        return *answered;
    // The platform choice and runtime directory are set up before the display check and before
    // QApplication exists.
    chooseSessionPlatform();
    provideRuntimeDirectory();
    DisplayCheck display = DisplayCheck::forQt();
    // Any state but Usable exits with 1; only when there is no display at all does the log line
    // say so before the problem.
    if (display.state() != DisplayCheck::State::Usable) {
        platform_log("drowsel-settings: %s%s",
                     display.state() == DisplayCheck::State::None ? "no display to show the settings on: " : "",
                     qPrintable(display.problem()));
        return 1;
    }
    QApplication app(argc, argv);
    display.release();
    app.setApplicationName("drowsel-settings");
    installTranslations(app);
    app.setDesktopFileName("drowsel-settings");
    app.setWindowIcon(QIcon::fromTheme("drowsel"));
    quitOnSignals(app);
    // The window looks for the drowsel program and the savers in the executable's own directory.
    SettingsWindow window(QCoreApplication::applicationDirPath());
    window.show();
    return app.exec();
}
