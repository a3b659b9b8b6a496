// drowsel-daemon: starts the chosen saver full screen when the session has been idle for the timeout.
// With an option it instead tells the running daemon what to do.
#include "platform/PlatformLog.h"
#include "platform/UserDefaults.h"
#include "runner/DesktopSaver.h"
#include "runner/DisplayCheck.h"
#include "runner/IdleDaemon.h"
#include "runner/ProgramHelp.h"
#include "runner/QuitOnSignals.h"
#include "runner/Translations.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

// QT_TRANSLATE_NOOP only marks the text for translation; usage() translates it when called, after
// installTranslations has run.
const char kUsage[] = QT_TRANSLATE_NOOP(
    "DaemonMain",
    "usage: drowsel-daemon [--unless-desktop-saver | --activate | --deactivate | --status | --exit |\n"
    "                      --help | --version]\n"
    "  (no option)   watch the idle time and start the saver after the timeout\n"
    "  --unless-desktop-saver\n"
    "                the same, unless the desktop runs its own screen saver (GNOME, KDE Plasma,\n"
    "                Xfce, MATE, Cinnamon): then say so and end (the system's autostart entry)\n"
    "  --activate    start the saver now\n"
    "  --deactivate  end the saver\n"
    "  --status      print active SAVER, starting SAVER, active (no saver), inhibited or inactive\n"
    "  --exit        end the running daemon\n"
    "  --version     print the version\n");

QString usage()
{
    return QCoreApplication::translate("DaemonMain", kUsage);
}

// The settings part of the help: where the file is for this user, and what it holds.
QString settingsHelp()
{
    return QCoreApplication::translate(
               "DaemonMain",
               "Settings, in %1 (read again whenever the file changes; a file that cannot be used leaves\n"
               "the last good settings in force):\n"
               "  timeoutMinutes  idle time before the saver starts (10)\n"
               "  random          true: a saver at random among `savers`, instead of the one chosen on the\n"
               "                  Savers tab of drowsel-settings (its selectedSaver, in %2)\n"
               "  randomPerOutput true, with random: a different saver on each monitor\n"
               "  savers          the savers random and cycle choose from, separated by commas (unset: all)\n"
               "  cycleMinutes    switch to another saver every so many minutes (never)\n"
               "  blankMinutes    turn the monitor off so many minutes after the saver started (never)\n"
               "  lockMinutes     lock the session (loginctl lock-session) once the saver has run so long,\n"
               "                  or \"start\" as the saver starts (never)\n"
               "  onBattery       \"blank\": on battery only turn the monitor off; \"saver\": run the saver (blank)\n"
               "Times are in minutes (fractions allowed); 0 or \"never\" means never.\n")
        .arg(DaemonSettings::filePath(), UserDefaults::forDomain(DaemonSettings::kChoiceDomain).filePath());
}

// Logs the line and returns exit status 1, so callers can end with `return complain(...)`.
int complain(const QString &line)
{
    platform_log("drowsel-daemon: %s", qPrintable(line));
    return 1;
}

int control(QDBusConnection &bus, const QString &option)
{
    QDBusInterface daemon(kDaemonService, kDaemonPath, kDaemonService, bus);
    // The name is checked first, so that a missing daemon gets a plain message instead of a D-Bus
    // error.
    if (!bus.interface()->isServiceRegistered(kDaemonService))
        return complain("no drowsel-daemon is running in this session");
    // main has already checked the option against its list, so anything not matched here is
    // --exit.
    const QString method = option == "--activate"     ? "Activate"
                           : option == "--deactivate" ? "Deactivate"
                           : option == "--status"     ? "Status"
                                                      : "Exit";
    QDBusMessage reply = daemon.call(method);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return complain(reply.errorMessage());
    // Only Status prints anything; the first argument of its reply is the state described in the
    // usage.
    if (method == "Status" && !reply.arguments().isEmpty())
        printf("%s\n", qPrintable(reply.arguments().first().toString()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The application comes first, without a display: the help is shown in the user's language.
    QCoreApplication app(argc, argv);
    app.setApplicationName("drowsel-daemon");
    installTranslations(app);
    // An empty option is the watching mode.
    QString option = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Two or more arguments are refused before help is looked at, so even "--help x" is refused.
    if (argc > 2)
        return complain("one option at a time\n" + usage());
    if (std::optional<int> answered = answerHelpOrVersion(argc, argv, "drowsel-daemon", usage() + settingsHelp()))
        return *answered;
    // The empty string stands for running with no option.
    static const QStringList options{"", "--unless-desktop-saver", "--activate", "--deactivate", "--status", "--exit"};
    if (!options.contains(option)) {
        fputs(qPrintable(usage()), stderr);
        return 1;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Every path below, the control options included, needs the session bus.
    if (!bus.isConnected())
        return complain("no session D-Bus to reach: " + bus.lastError().message());
    if (option == "--unless-desktop-saver") {
        // Started with every session by the system's entry: where the desktop brings its own saver, Drowsel
        // runs only once the user has turned it on (a user entry, which runs the daemon without this option).
        const QString desktop = desktopScreenSaver(bus);
        if (!desktop.isEmpty()) {
            platform_log("drowsel-daemon: %s runs its own screen saver; Drowsel stays off in this session until "
                         "you turn it on in the Screen Saver settings",
                         qPrintable(desktop));
            // Staying off ends with status 0: in this session that is not a failure.
            return 0;
        }
    } else if (!option.isEmpty()) {
        // The control options talk to the running daemon and end here; only no option, or
        // --unless-desktop-saver with no desktop saver, goes on to watching.
        return control(bus, option);
    }

    // In a Wayland session the X display (XWayland) is not looked at: it sees no input of native windows.
    xcb_connection_t *x = nullptr;
    int screen = 0;
    // In a Wayland session `x` stays null and `screen` stays 0 when handed to forSession.
    if (!IdleSource::waylandSession()) {
        DisplayCheck display = DisplayCheck::forX11();
        // A missing display gets a prefix; any other unusable state's problem is reported as it
        // stands.
        if (display.state() == DisplayCheck::State::None)
            return complain("no display to watch: " + display.problem());
        if (display.state() != DisplayCheck::State::Usable)
            return complain(display.problem());
        screen = display.screen();
        // The connection is taken out of the check before the check goes out of scope at the end
        // of this block.
        x = display.take();
    }
    QDBusConnectionInterface *busInterface = bus.interface();
    // Without queueing or replacement the request fails at once when another process owns the
    // name, which is how a second daemon is detected; it comes after the display check, so a
    // daemon with no display never claims the name.
    QDBusReply<QDBusConnectionInterface::RegisterServiceReply> own = busInterface->registerService(
        kDaemonService, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!own.isValid() || own.value() != QDBusConnectionInterface::ServiceRegistered)
        return complain("a drowsel-daemon is already running in this session");

    QString problem;
    std::unique_ptr<IdleSource> source = IdleSource::forSession(x, screen, &problem);
    if (!source)
        return complain(problem);
    const QString dir = QCoreApplication::applicationDirPath();
    // The X connection is read from the source here, before the next statement moves the source
    // into the daemon and leaves `source` empty.
    auto power = std::make_unique<ScreenPower>(source->xConnection());
    // The saver program is looked for in this program's own directory, under the name drowsel.
    IdleDaemon daemon(QDir(dir).filePath("drowsel"), dir, std::move(source), std::move(power),
                      QDBusConnection::systemBus());
    auto *control = new DaemonControl(&daemon);
    // The scriptable slots exported here are what control() calls: Activate, Deactivate, Status
    // and Exit.
    bus.registerObject(kDaemonPath, control, QDBusConnection::ExportScriptableSlots);

    // The freedesktop interface, unless a desktop's own screen saver already serves it.
    auto *watcher = new QDBusServiceWatcher(QString(), bus, QDBusServiceWatcher::WatchForUnregistration, &daemon);
    auto *inhibit = new InhibitService(&daemon, watcher);
    QDBusReply<QDBusConnectionInterface::RegisterServiceReply> fd =
        busInterface->registerService("org.freedesktop.ScreenSaver", QDBusConnectionInterface::DontQueueService,
                                      QDBusConnectionInterface::DontAllowReplacement);
    // When another process holds org.freedesktop.ScreenSaver the daemon still runs, without that
    // interface.
    if (fd.isValid() && fd.value() == QDBusConnectionInterface::ServiceRegistered) {
        bus.registerObject("/org/freedesktop/ScreenSaver", inhibit, QDBusConnection::ExportScriptableSlots);
        // The same object is exported at both paths, so callers using either path reach it.
        bus.registerObject("/ScreenSaver", inhibit, QDBusConnection::ExportScriptableSlots);
    }

    quitOnSignals(app);
    return app.exec();
}
