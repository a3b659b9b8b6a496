/*
 * Runs savers as previews in ordinary windows: applicationDidFinishLaunching finds the first
 * folder with savers, builds one window for a single saver or two for several, loads a saver into
 * each and then shows them. The chosen saver's name lives in the user defaults under
 * kSelectedSaverKey. The pop-ups write it through the controller, whose observer calls
 * selectedSaverDidChange, which calls loadSaver to replace every window's view and bring the
 * pop-ups back in line. Preferences are asynchronous: openPreferences remembers the window in
 * m_preferencesFor and asks the describer, whose described or failed signal then builds the sheet
 * or reports why it cannot. Full screen is a separate drowsel process, tracked by its process id
 * and ended when the runner goes.
 */
#include "runner/SaverRunner.h"

#include "platform/Bundle.h"
#include "platform/PlatformLog.h"
#include "platform/UserDefaults.h"
#include "platform/UserDefaultsController.h"
#include "runner/DescribedOptions.h"
#include "runner/PreviewLink.h"
#include "runner/RemoteSaverView.h"
#include "runner/RunnerWindow.h"
#include "runner/SaverChild.h"
#include "runner/SaverDescriber.h"
#include "runner/SaverLocator.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Key in the runner's defaults domain that holds the chosen saver's name; it is written by the
// pop-ups, and at launch by SELECTED_SAVER.
const char *const kSelectedSaverKey = "selectedSaverName";
// Minimum size of every saver view, placeholder and real alike, and through the size hint the
// smallest size a window can take.
const QSize kViewSize(320, 240);
// Given to each preview view only; the full-screen child is given no rate here.
constexpr double kPreviewFramesPerSecond = 30;

void say(const QString &line) { platform_log("drowsel-runner: %s", qPrintable(line)); }

// A failed change of the environment is reported and the runner goes on without it.
void setEnvironment(const char *name, const QByteArray &value)
{
    // The last argument 1 overwrites a value already set; on failure errno holds the reason that
    // is logged.
    if (setenv(name, value.constData(), 1) != 0)
        say(QString("cannot set %1 in the environment: %2").arg(name, strerror(errno)));
}

// Stands in for the saver until the first one is loaded: a dark view with no child.
RemoteSaverView *makePlaceholder()
{
    // No saver is started in it; loadSaver later swaps it out through replaceShownView.
    auto *view = new RemoteSaverView;
    view->setObjectName("placeholder");
    return view;
}

// Says in a window of its own why a saver's preferences cannot be shown.
void showSheetFailure(QWidget *parent, const QString &saver, const QString &why)
{
    auto *box = new QMessageBox(QMessageBox::Warning, QCoreApplication::translate("SaverRunner", "Preferences"),
                                QCoreApplication::translate("SaverRunner", "The preferences of %1 cannot be shown: %2")
                                    .arg(saver, why),
                                QMessageBox::Close, parent);
    box->setObjectName("sheetFailure");
    box->setTextFormat(Qt::PlainText);
    // The box deletes itself when closed and is modal to its parent window only; open() returns at
    // once, so the caller never waits on it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

// Marks a menu item whose title names the runner itself: relabelling after the saver leaves it alone.
const char *const kFixedTitle = "drowselFixedTitle";

// Recursive: the item's text is rewritten unless it is marked fixed, then the title and every item
// of its submenu. Example: from "Drowsel" to "Ripples" turns "About Drowsel" into "About Ripples",
// while the fixed "Quit Drowsel Runner" keeps its text.
void relabelAction(QAction *action, const QString &from, const QString &to)
{
    if (!action->property(kFixedTitle).toBool())
        action->setText(action->text().replace(from, to));
    if (QMenu *menu = action->menu()) {
        menu->setTitle(menu->title().replace(from, to));
        for (QAction *item : menu->actions())
            relabelAction(item, from, to);
    }
}

} // namespace

SaverRunner::SaverRunner(const QString &programDir) : m_programDir(programDir)
{
    // The describer runs the drowsel program that lies next to this one.
    m_describer = new SaverDescriber(programDir + "/drowsel", this);
    // The window comes from m_preferencesFor, not from the described name; if that window was
    // closed meanwhile the QPointer is null and nothing is shown, and likewise when it has no
    // saver view.
    connect(m_describer, &SaverDescriber::described, this, [this](const QString &, const SaverDescription &d) {
        RunnerWindow *w = m_preferencesFor;
        RemoteSaverView *view = w ? find_saverView(w) : nullptr;
        if (view)
            showPreferences(w, view, d);
    });
    // A failure is always logged; the warning box appears only while a window is still waiting for
    // its preferences.
    connect(m_describer, &SaverDescriber::failed, this, [this](const QString &name, const QString &why) {
        say(why);
        if (m_preferencesFor)
            showSheetFailure(m_preferencesFor, name, why);
    });
    // Every change of the selected-saver key, including a pop-up choice made through setValue,
    // reloads the saver through selectedSaverDidChange.
    m_controller = std::make_unique<UserDefaultsController>(UserDefaults::forDomain(kRunnerDomain), QVariantMap());
    m_controller->setAppliesImmediately(true);
    m_controller->addObserver(kSelectedSaverKey, [this](const QString &, const QVariant &) {
        selectedSaverDidChange();
    });
}

SaverRunner::~SaverRunner()
{
    // A full-screen child that is still running is ended before the windows are deleted.
    leaveFullScreen();
    // The QPointers of windows already closed (they delete themselves on close) are null here, and
    // deleting null does nothing.
    for (auto &w : m_windows)
        delete w.data();
}

bool SaverRunner::applicationDidFinishLaunching()
{
    m_saverNames = listSaverBundleNames();
    if (m_saverNames.isEmpty())
        return false;
    // One saver gives one window with no pop-up or button; two or more give two windows.
    // m_saverNames must be set before makeWindow, which picks the layout by that count.
    const int n = m_saverNames.size() == 1 ? 1 : 2;
    for (int i = 0; i < n; ++i) {
        RunnerWindow *w = makeWindow();
        // The autosave names DrowselWindow0 and DrowselWindow1 keep each window's frame apart; a
        // restored frame replaces the centred placement made by makeWindow.
        w->setFrameAutosaveName(QString("DrowselWindow%1").arg(i));
        w->restoreFrameFromPreferences();
        m_windows.emplace_back(w);
    }
    if (m_saverNames.size() == 1) {
        // With a single saver the stored choice is neither read nor written.
        loadSaver(m_saverNames.first());
    } else {
        // A name in SELECTED_SAVER is stored as the choice before it is read back, so it also
        // stays chosen for later runs.
        const QString selected = qEnvironmentVariable("SELECTED_SAVER");
        if (!selected.isEmpty()) {
            platform_log("selecting saver %s", qPrintable(selected));
            UserDefaults::forDomain(kRunnerDomain).setObject(kSelectedSaverKey, selected);
        }
        selectedSaverDidChange();
    }
    // Shown once the first saver is in place, which starts drawing when it is seen.
    for (RunnerWindow *w : windows()) {
        w->show();
        w->raise();
        w->activateWindow();
    }
    return true;
}

QStringList SaverRunner::listSaverBundleNames()
{
    SaverLocator locator(m_programDir);
    SaverLocator::Folder folder = locator.firstFolderWithSavers();
    // Nothing found: the log lists every search folder in order with a trailing slash and the home
    // folder written as "~".
    if (folder.names.isEmpty()) {
        QStringList dirs;
        for (const QString &dir : locator.searchPath())
            dirs << SaverLocator::abbreviatedPath(dir) + "/";
        platform_log("no .saver bundles found in: %s", qPrintable(dirs.join(", ")));
        return {};
    }
    QByteArray path = qgetenv("PATH");
    // The saver folder is put first in PATH, so a program looked up by name is found there before
    // anywhere else. Example: folder /opt/s with PATH /usr/bin gives "/opt/s:/usr/bin"; with PATH
    // unset, "/opt/s:/bin".
    setEnvironment("PATH", QFile::encodeName(folder.dir) + ":" + (path.isNull() ? QByteArray("/bin") : path));
    m_saverDir = folder.dir;
    // The children that draw and describe the savers look in this folder first.
    m_describer->setSaverFolder(folder.dir);
    m_saverNames = folder.names;
    return folder.names;
}

RunnerWindow *SaverRunner::makeWindow()
{
    // Closing deletes the window; its entry in m_windows then turns null and windows() skips it.
    auto *w = new RunnerWindow;
    w->setAttribute(Qt::WA_DeleteOnClose);
    RemoteSaverView *placeholder = makePlaceholder();
    placeholder->setMinimumSize(kViewSize);
    // Several savers: the view sits in a group box above a row holding the pop-up and the
    // Preferences button. setShownView is given the layout that holds the placeholder, or null
    // when the placeholder is the central widget itself.
    if (m_saverNames.size() > 1) {
        auto *outer = new QWidget;
        auto *grid = new QGridLayout(outer);
        grid->setContentsMargins(2, 2, 2, 2);
        auto *box = new QGroupBox;
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(10, 10, 10, 10);
        boxLayout->addWidget(placeholder);
        grid->addWidget(box, 0, 0);
        grid->setRowStretch(0, 1);
        QComboBox *popup = makeMenu();
        auto *button = new QPushButton(tr("Preferences"));
        button->setObjectName("preferencesButton");
        // The button is passed on, and openPreferences goes up to its window to find the saver
        // view.
        connect(button, &QPushButton::clicked, this, [this, button] { openPreferences(button); });
        // The button stays centred under the view, the pop-up at the left.
        grid->addWidget(popup, 1, 0, Qt::AlignLeft | Qt::AlignVCenter);
        // Both widgets share the same grid cell and are kept apart only by their alignment.
        grid->addWidget(button, 1, 0, Qt::AlignHCenter | Qt::AlignVCenter);
        w->setCentralWidget(outer);
        w->setShownView(placeholder, boxLayout);
    } else {
        w->setCentralWidget(placeholder);
        w->setShownView(placeholder, nullptr);
    }
    makeMenuBar(w);

    // Centred on the main screen, the first window to the left and the others to the right.
    QSize size = w->sizeHint().expandedTo(w->minimumSizeHint());
    w->setMinimumSize(size);
    QRect frame(QPoint(0, 0), size);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        frame.moveCenter(screen->availableGeometry().center());
    // m_windowsMade counts every window ever made: the first moves left by 0.55 of its width and
    // every later one moves right. Example: width 400 moves the first by -220 and the second by
    // +220, which leaves a 40-pixel gap centred on the screen.
    frame.translate(int((m_windowsMade++ == 0 ? -0.55 : 0.55) * size.width()), 0);
    w->setGeometry(frame);
    return w;
}

QComboBox *SaverRunner::makeMenu()
{
    auto *popup = new QComboBox;
    popup->setObjectName("saverPopup");
    popup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const QString &name : m_saverNames)
        popup->addItem(name, name);
    // No item is chosen at first; loadSaver sets the current one once a saver is in place.
    popup->setCurrentIndex(-1);
    // Only a user's choice emits activated. It stores the name through the controller, and the
    // observer on that key then loads the saver in every window.
    connect(popup, &QComboBox::activated, this, [this, popup](int index) {
        m_controller->setValue(kSelectedSaverKey, popup->itemData(index).toString());
    });
    m_popups.push_back(popup);
    // A pop-up destroyed with its window leaves m_popups, so loadSaver never touches a deleted
    // one.
    connect(popup, &QObject::destroyed, this, [this, popup] {
        m_popups.erase(std::remove(m_popups.begin(), m_popups.end(), popup), m_popups.end());
    });
    return popup;
}

void SaverRunner::makeMenuBar(RunnerWindow *w)
{
    QMenuBar *bar = w->menuBar();
    QMenu *file = bar->addMenu(tr("File"));
    file->addAction(tr("Preferences…"), QKeySequence::Preferences, this, [this, w] { openPreferences(w); });
    file->addAction(tr("Close"), QKeySequence::Close, w, &QWidget::close);
    // Quit closes every window. It is marked fixed so that relabelling from "Drowsel" to a saver's
    // name leaves its title alone.
    QAction *quit = file->addAction(tr("Quit Drowsel Runner"), QKeySequence::Quit, qApp, &QApplication::closeAllWindows);
    quit->setProperty(kFixedTitle, true);
    QMenu *view = bar->addMenu(tr("View"));
    view->addAction(tr("Full Screen"), QKeySequence::FullScreen, this, [this] { enterFullScreen(); });
    QMenu *help = bar->addMenu(tr("Help"));
    help->addAction(tr("About Drowsel"), this, [this, w] { aboutPanel(w); });
}

RemoteSaverView *SaverRunner::makeSaverView(const QString &name)
{
    // The bundle's information file only (for the about panel): its module is never loaded here.
    m_saverBundle = Bundle::open(m_saverDir + "/" + name + ".saver");
    auto *view = new RemoteSaverView;
    view->setDrowselProgram(m_programDir + "/drowsel");
    view->setFramesPerSecond(kPreviewFramesPerSecond);
    view->setMemoryLimit(SaverChild::kPreviewMemory);
    view->setSaverFolder(m_saverDir);
    // Set in this process's environment, and only when there is a single saver.
    if (m_saverNames.size() == 1)
        setEnvironment("DROWSEL_STANDALONE", "1");
    return view;
}

void SaverRunner::loadSaver(const QString &name)
{
    for (auto &w : m_windows) {
        if (!w)
            continue;
        // A window has no title before its first saver, so the menus are first relabelled from
        // "Drowsel"; after that, from the previous saver's name. Example: "Drowsel" to "Ripples",
        // then "Ripples" to "Waves".
        const QString old = w->windowTitle().isEmpty() ? QString("Drowsel") : w->windowTitle();
        w->setWindowTitle(name);
        relabel_menus(w->menuBar(), old, name);
        RemoteSaverView *view = makeSaverView(name);
        view->setMinimumSize(kViewSize);
        // Each window gets a view of its own, started separately.
        w->replaceShownView(view);
        view->setFocus();
        // Drawn once seen.
        view->start(name);
    }
    for (QComboBox *popup : m_popups) {
        // The blocker keeps the resync from emitting signals. findData returns -1 for a name that
        // is not listed, which leaves no item chosen.
        QSignalBlocker quiet(popup);
        popup->setCurrentIndex(popup->findData(name));
    }
    m_controller->save();
}

void SaverRunner::selectedSaverDidChange()
{
    // Read from the defaults themselves, whether a pop-up or SELECTED_SAVER put it there.
    const QString name = UserDefaults::forDomain(kRunnerDomain).objectForKey(kSelectedSaverKey).toString();
    if (m_saverNames.contains(name)) {
        loadSaver(name);
        return;
    }
    // A first run (nothing chosen yet) and a saver since removed both show something rather than nothing;
    // the stored choice is left as it is, for when that saver comes back.
    const QString first = m_saverNames.value(0);
    if (!name.isEmpty())
        say(QString("Saver \"%1\" does not exist; showing %2").arg(name, first));
    if (!first.isEmpty())
        loadSaver(first);
}

void SaverRunner::openPreferences(QWidget *from)
{
    RemoteSaverView *view = find_saverView(from);
    // Every window built by makeWindow holds a saver view, so `from` must belong to one of them.
    DROWSEL_ASSERT(view, "no saver view");
    auto *w = dynamic_cast<RunnerWindow *>(view->window());
    // At most one sheet per window: a second request while one is open, or one from a widget
    // outside a RunnerWindow, does nothing. Only the window asked last is remembered, so the next
    // answer goes to it.
    if (!w || w->sheet)
        return;
    m_preferencesFor = w;
    // The window title is the saver name that loadSaver set.
    m_describer->describe(w->windowTitle());
}

void SaverRunner::showPreferences(RunnerWindow *w, RemoteSaverView *view, const SaverDescription &description)
{
    const QString name = w->windowTitle();
    // A null sheet with an empty reason means the saver has no options at all.
    auto *options = new DescribedOptions(description, m_saverDir + "/" + name + ".saver");
    QString why;
    QWidget *sheet = options->makeSheet(&why);
    if (!sheet) {
        delete options;
        // A saver without options says so in the log only; one whose options cannot be built (the sheet has
        // logged why), in a window too.
        if (why.isEmpty())
            say(QString("%1 has no preferences").arg(name));
        else
            showSheetFailure(w, name, why);
        return;
    }
    // The options (and the controller the sheet edits through) go with the sheet.
    connect(sheet, &QObject::destroyed, [options] { delete options; });
    // The Qt::Dialog flag makes the sheet a separate window that belongs to w.
    sheet->setParent(w, Qt::Dialog);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // With the sheet recorded, openPreferences refuses any further request for this window.
    w->sheet = sheet;
    // Beside the preview, which shows each change at once; OK restarts it on the saved values, Cancel on
    // the values it had.
    placeSheetBeside(sheet, view, name);
    // The QPointer turns null if loadSaver replaces the view before the sheet ends, and the
    // restart is then skipped.
    QPointer<RemoteSaverView> shown(view);
    linkRestartToSheet(sheet, view, [shown, options, name] {
        if (shown)
            shown->start(name, options->pendingValues());
    });
    // A QDialog is opened window-modal and returns at once; any other widget is simply shown.
    if (auto *dialog = qobject_cast<QDialog *>(sheet))
        dialog->open();
    else
        sheet->show();
}

QMessageBox *SaverRunner::aboutPanel(QWidget *parent)
{
    auto info = [this](const char *key) { return m_saverBundle ? m_saverBundle->infoString(key) : QString(); };
    QString name = info("name").isEmpty() ? QString("Drowsel") : info("name");
    QString text = "<h3>" + name.toHtmlEscaped() + "</h3>";
    // A version line appears when either field is present. Example: shortVersion "2.1" with an
    // empty version gives "Version 2.1 ()".
    if (!info("shortVersion").isEmpty() || !info("version").isEmpty())
        text += "<p>" + tr("Version %1 (%2)").arg(info("shortVersion").toHtmlEscaped(), info("version").toHtmlEscaped())
                + "</p>";
    if (!info("copyright").isEmpty())
        text += "<p>" + info("copyright").toHtmlEscaped() + "</p>";
    auto *box = new QMessageBox(parent);
    box->setObjectName("aboutPanel");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(tr("About %1").arg(name));
    // The text is rich, so every bundle string is HTML-escaped before it goes in.
    box->setTextFormat(Qt::RichText);
    box->setText(text);
    if (!info("getInfoString").isEmpty())
        box->setInformativeText(info("getInfoString").toHtmlEscaped());
    box->setIconPixmap(qApp->windowIcon().pixmap(64, 64));
    box->open();
    return box;
}

void SaverRunner::enterFullScreen()
{
    // Nothing happens with no bundle loaded, with a bundle that has no name, or while a
    // full-screen child still runs.
    const QString name = m_saverBundle ? m_saverBundle->name() : QString();
    if (name.isEmpty() || fullScreenProcess())
        return;
    // The QProcess is made once and reused, so its finished connection exists only once.
    if (!m_fullScreen) {
        m_fullScreen = new QProcess(this);
        m_fullScreen->setProcessChannelMode(QProcess::ForwardedChannels);
        SaverChild::bound(m_fullScreen, SaverChild::kFullScreenMemory);
        SaverChild::lookFirstIn(m_fullScreen, m_saverDir);
        // It ends on the first key, click or pointer motion; what it started ends with it.
        connect(m_fullScreen, &QProcess::finished, this, [this] { leaveFullScreen(); });
    }
    // "--" ends the switches, so the saver name is never taken for one.
    m_fullScreen->start(m_programDir + "/drowsel", {"--fullscreen", "--", name});
    m_fullScreenPid = m_fullScreen->processId();
}

qint64 SaverRunner::fullScreenProcess() const
{
    // The recorded pid is given only while the process runs; otherwise 0, even when
    // m_fullScreenPid still holds an old value.
    return m_fullScreen && m_fullScreen->state() != QProcess::NotRunning ? m_fullScreenPid : 0;
}

void SaverRunner::leaveFullScreen()
{
    // Reached from the child's finished signal and from the destructor. The child's group is
    // ended, so whatever it started ends too, and then it is waited on for up to a second.
    SaverChild::endGroup(m_fullScreenPid);
    m_fullScreenPid = 0;
    if (m_fullScreen)
        m_fullScreen->waitForFinished(1000);
}

std::vector<RunnerWindow *> SaverRunner::windows() const
{
    std::vector<RunnerWindow *> list;
    for (auto &w : m_windows)
        if (w)
            list.push_back(w.data());
    return list;
}

RemoteSaverView *SaverRunner::find_saverView(QWidget *view)
{
    // Any widget leads up to its top-level window, which is then searched.
    return view ? find_saverView_child(view->window()) : nullptr;
}

RemoteSaverView *SaverRunner::find_saverView_child(QWidget *view)
{
    // Depth first in child order, so a window holding several views yields the first one reached.
    for (QObject *child : view->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget)
            continue;
        if (auto *saver = qobject_cast<RemoteSaverView *>(widget))
            return saver;
        if (RemoteSaverView *found = find_saverView_child(widget))
            return found;
    }
    return nullptr;
}

void SaverRunner::relabel_menus(QMenuBar *menubar, const QString &from, const QString &to)
{
    // A window without a menu bar is left as it is.
    if (!menubar)
        return;
    for (QAction *action : menubar->actions())
        relabelAction(action, from, to);
}
