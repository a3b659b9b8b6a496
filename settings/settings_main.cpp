// drowsel-settings: the screen-saver settings window — the installed savers with live previews, their
// options, and the idle daemon.
#include "platform/PlatformLog.h"
#include "runner/DisplayCheck.h"
#include "runner/QuitOnSignals.h"
#include "runner/RuntimeDirectory.h"
#include "runner/SessionPlatform.h"
#include "runner/Translations.h"
#include "settings/SettingsWindow.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char **argv)
{
    chooseSessionPlatform();
    provideRuntimeDirectory();
    DisplayCheck display = DisplayCheck::forQt();
    if (display.state() != DisplayCheck::State::Usable) {
        platform_log("drowsel-settings: %s", display.state() == DisplayCheck::State::None
                                                 ? "no display to show the settings on (DISPLAY is not set)"
                                                 : qPrintable(display.problem()));
        return 1;
    }
    QApplication app(argc, argv);
    display.release();
    app.setApplicationName("drowsel-settings");
    installTranslations(app);
    app.setDesktopFileName("drowsel-settings");
    app.setWindowIcon(QIcon::fromTheme("drowsel"));
    quitOnSignals(app);
    SettingsWindow window(QCoreApplication::applicationDirPath());
    window.show();
    return app.exec();
}
