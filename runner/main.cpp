// drowsel: runs one saver — in a window, full screen, inside another program's window, or off screen.
#include "platform/Bundle.h"
#include "platform/PlatformLog.h"
#include "platform/ScreenSaverView.h"
#include "platform/UserDefaults.h"
#include "runner/DisplayCheck.h"
#include "runner/DrowselCommand.h"
#include "runner/ForeignWindow.h"
#include "runner/FrameServer.h"
#include "runner/FullScreenSavers.h"
#include "runner/MemoryLimitReport.h"
#include "runner/WaylandScreens.h"
#include "runner/QuitOnSignals.h"
#include "runner/RuntimeDirectory.h"
#include "runner/PreviewLink.h"
#include "runner/SaverCheck.h"
#include "runner/DescribeSaver.h"
#include "runner/SaverLocator.h"
#include "runner/SaverSwitches.h"
#include "runner/SaverTable.h"
#include "runner/SessionPlatform.h"
#include "runner/Translations.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

int complain(const QString &line)
{
    platform_log("drowsel: %s", qPrintable(line));
    return 1;
}

struct Views {
    std::vector<std::unique_ptr<ScreenSaverView>> list;
    ~Views()
    {
        for (auto &v : list)
            if (v->isAnimating())
                v->stopAnimation();
    }
};

// Starts a view that draws only when its caller asks, with nothing on screen.
void startOffScreen(ScreenSaverView *view)
{
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->show();
    view->setDrawsEveryTick(true);
    // Frames are driven by the caller; the timer stays out of the way.
    view->setAnimationTimeInterval(24 * 3600);
    view->startAnimation();
}

int renderOffScreen(QApplication &app, ScreenSaverView *view, const DrowselCommand &c, const QString &name)
{
    startOffScreen(view);
    for (int i = 0; i < c.frames && view->failure().isEmpty(); ++i) {
        view->animateOneFrame();
        app.processEvents();
    }
    // A saver that failed has said why already; its run is over.
    if (!view->failure().isEmpty())
        return 1;
    QImage frame = view->renderedFrame();
    view->stopAnimation();
    if (!frame.save(c.output, c.outputFormat.constData()))
        return complain(QString("cannot write %1").arg(c.output));
    printf("drowsel: %s: wrote frame %d (%dx%d) to %s\n", qPrintable(name), c.frames, frame.width(), frame.height(),
           qPrintable(QFileInfo(c.output).absoluteFilePath()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    chooseSessionPlatform();
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QString error;
    DrowselCommand c = DrowselCommand::parse(args, &error);
    if (!error.isEmpty())
        return complain(error);
    if (c.help || c.bare) {
        fputs(qPrintable(DrowselCommand::usage()), c.bare ? stderr : stdout);
        return c.bare ? 1 : 0;
    }
    if (c.version) {
        printf("drowsel %s\n", DROWSEL_VERSION);
        return 0;
    }
    // Listing, checking and drawing off screen need no display at all.
    // So does the screen saver in a Wayland session: it draws off screen and shows the
    // frames on surfaces of its own.
    const bool ownSurfaces = c.fullscreen && WaylandScreens::wanted();
    if (c.list || c.check || c.describe || c.frames > 0 || c.serveSocket >= 0 || ownSurfaces)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    DisplayCheck display = DisplayCheck::forQt();
    if (display.state() != DisplayCheck::State::Usable) {
        QString why = display.state() == DisplayCheck::State::None
                          ? QString("no display to show a saver on (%1)").arg(display.problem())
                          : display.problem();
        return complain(why + "; use --frames N --output FILE.png to draw off screen");
    }

    provideRuntimeDirectory();
    QApplication app(argc, argv);
    display.release();
    app.setApplicationName("drowsel");
    installTranslations(app);
    if (c.windowId && QGuiApplication::platformName().startsWith("wayland"))
        return complain("--window-id draws inside an X11 window, which Wayland clients cannot reach; "
                        "to draw in one under XWayland, run with QT_QPA_PLATFORM=xcb");
    SaverLocator locator(QCoreApplication::applicationDirPath());
    if (c.list) {
        const QStringList names = locator.saverNames();
        if (names.isEmpty())
            return complain(QString("no savers found; looked in %1").arg(locator.searchPath().join(", ")));
        for (const QString &name : names)
            printf("%s\n", qPrintable(name));
        return 0;
    }

    // A name with a slash or the bundle extension is a bundle's path; --check takes one where it is.
    const bool byPath = c.check && (c.saver.contains('/') || c.saver.endsWith(".saver"));
    QString path = byPath ? c.saver : locator.find(c.saver);
    if (path.isEmpty())
        return complain(QString("no saver named \"%1\"; looked in %2").arg(c.saver, locator.searchPath().join(", ")));
    if (c.check) {
        QString name;
        const QStringList problems = checkSaver(path, &name);
        for (const QString &problem : problems)
            platform_log("drowsel: %s: %s", qPrintable(name), qPrintable(problem));
        if (!problems.isEmpty())
            return 1;
        const QString where = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        printf("drowsel: %s: no problems found in %s\n", qPrintable(name), qPrintable(where));
        return 0;
    }
    auto bundle = Bundle::open(path);
    PrincipalClassFactory factory = bundle ? bundle->principalClass() : nullptr;
    if (!factory)
        return complain(QString("%1: cannot load %2: %3")
                            .arg(c.saver, path, bundle ? bundle->loadError() : QString("no Contents/Info.json")));
    QString name = bundle->name();
    // The saver's own switches, as its bundle exports them.
    const QStringList ownSwitches = switchNames(SaverTable::of(*bundle).options());

    // The savers of the other monitors, when each is to show its own: their factories, taken in turn.
    std::vector<std::shared_ptr<Bundle>> others;
    for (const QString &other : c.perOutput) {
        QString otherPath = locator.find(other);
        auto otherBundle = otherPath.isEmpty() ? nullptr : Bundle::open(otherPath);
        if (!otherBundle || !otherBundle->principalClass())
            return complain(QString("no saver named \"%1\" for --per-output; looked in %2")
                                .arg(other, locator.searchPath().join(", ")));
        others.push_back(otherBundle);
    }
    // The n-th output made shows SAVER when n is 0, else the (n-1)-th of those, in turn.
    std::size_t outputsMade = 0;
    auto outputFactory = [&]() {
        std::size_t n = outputsMade++;
        if (n == 0 || others.empty())
            return factory;
        return others[(n - 1) % others.size()]->principalClass();
    };

    Views views;
    FullScreenSavers fullScreen;
    // A saver's fatal error ends its run, which for this command ends the program.
    auto failureEnds = [](ScreenSaverView *view) {
        view->setFailureHandler([](const QString &) { QCoreApplication::exit(1); });
        return view;
    };
    auto makeView = [&](const QRect &frame, bool preview) {
        views.list.emplace_back(failureEnds(factory(frame, preview)));
        return views.list.back().get();
    };
    QList<QScreen *> screens = app.screens();
    ScreenSaverView *first = nullptr;
    if (c.fullscreen && !screens.isEmpty())
        first = makeView(screens.first()->geometry(), false);
    else
        first = makeView(QRect(QPoint(0, 0), c.size), !c.fullscreen && !c.windowId);

    if (c.describe) {
        fputs(describeSaver(name, bundle->resourcePath(), *first).constData(), stdout);
        return 0;
    }
    // The view merged the saver's switches with the built-in ones; read this run's switches against them.
    UserDefaults &defaults = UserDefaults::forDomain(first->preferencesDomain());
    SaverSwitches switches =
        parseSaverSwitches(first->commandLineSwitches(), c.switches, defaults.registeredDefaults(), ownSwitches);
    if (!switches.error.isEmpty())
        return complain(QString("%1: %2").arg(name, switches.error));
    for (auto it = c.resources.cbegin(); it != c.resources.cend(); ++it)
        defaults.setArgument(it.key(), it.value());
    for (auto it = switches.resources.cbegin(); it != switches.resources.cend(); ++it)
        defaults.setArgument(it.key(), it.value());

    if (c.frames > 0)
        return renderOffScreen(app, first, c, name);
    if (c.serveSocket >= 0) {
        std::unique_ptr<FrameServer> server = FrameServer::open(c.serveSocket, c.frameMemory, c.size, &error);
        if (!server)
            return complain(error);
        quitOnSignals(app);
        reportMemoryLimitOnCrash(name);
        startOffScreen(first);
        server->serve(first);
        return app.exec();
    }

    quitOnSignals(app);
    std::unique_ptr<WaylandScreens> waylandScreens;
    if (ownSurfaces) {
        waylandScreens = WaylandScreens::open(
            [&](QSize devicePixels) {
                return std::unique_ptr<ScreenSaverView>(
                    failureEnds(outputFactory()(QRect(QPoint(0, 0), devicePixels), false)));
            },
            startOffScreen, [] { QCoreApplication::exit(0); }, &error);
        if (!waylandScreens)
            return complain(error);
    } else if (c.fullscreen) {
        std::unique_ptr<ScreenSaverView> shown = std::move(views.list.front());
        views.list.clear();
        outputsMade = 1; // the first monitor's view is that one
        fullScreen.start([&](const QRect &screen) { return failureEnds(outputFactory()(screen, false)); },
                         [] { QCoreApplication::exit(0); }, std::move(shown));
    } else if (c.windowId) {
        std::optional<QSize> size = ForeignWindow::size(*c.windowId);
        QWindow *host = size ? QWindow::fromWinId(WId(*c.windowId)) : nullptr;
        if (!host)
            return complain(QString("no X11 window 0x%1 to draw in").arg(*c.windowId, 0, 16));
        first->winId();
        first->windowHandle()->setParent(host);
        first->setGeometry(QRect(QPoint(0, 0), *size));
        first->show();
        first->startAnimation();
        // Follow the host window's size; it going away ends the saver.
        auto *follow = new QTimer(&app);
        QObject::connect(follow, &QTimer::timeout, first, [first, id = *c.windowId] {
            std::optional<QSize> now = ForeignWindow::size(id);
            if (!now)
                QCoreApplication::exit(0);
            else if (first->size() != *now)
                first->setGeometry(QRect(QPoint(0, 0), *now));
        });
        follow->start(200);
    } else {
        first->setWindowTitle(name + " — Drowsel");
        first->resize(c.size);
        first->show();
        first->startAnimation();
        if (c.prefs) {
            // The preferences sheet stands on its own, beside the preview it drives.
            QWidget *sheet = first->configureSheet();
            if (!sheet)
                return complain(QString("%1 has no preferences to show").arg(name));
            sheet->setAttribute(Qt::WA_DeleteOnClose);
            placeSheetBeside(sheet, first, name);
            linkPreviewToSheet(sheet, first);
            QObject::connect(&app, &QCoreApplication::aboutToQuit, sheet, [sheet] { delete sheet; });
            sheet->show();
        }
    }
    if (c.fullscreen && qEnvironmentVariableIsSet("DROWSEL_HEARTBEAT")) {
        // drowsel-daemon watches this line each second: a saver that blocks the event loop goes silent.
        auto *beat = new QTimer(&app);
        QObject::connect(beat, &QTimer::timeout, [] {
            fputs("beat\n", stdout);
            fflush(stdout);
        });
        beat->start(1000);
    }
    return app.exec();
}
