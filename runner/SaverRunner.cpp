#include "runner/SaverRunner.h"

#include "platform/Bundle.h"
#include "platform/PlatformLog.h"
#include "platform/ScreenSaverView.h"
#include "platform/UserDefaults.h"
#include "platform/UserDefaultsController.h"
#include "runner/PreviewLink.h"
#include "runner/RunnerWindow.h"
#include "runner/SaverLocator.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

const char *const kSelectedSaverKey = "selectedSaverName";
const QSize kViewSize(320, 240);

void say(const QString &line) { platform_log("drowsel-runner: %s", qPrintable(line)); }

// A failed change of the environment is reported and the runner goes on without it.
void setEnvironment(const char *name, const QByteArray &value)
{
    if (setenv(name, value.constData(), 1) != 0)
        say(QString("cannot set %1 in the environment: %2").arg(name, strerror(errno)));
}

// Stands in for the saver until the first one is loaded.
ScreenSaverView *makePlaceholder()
{
    auto *view = new ScreenSaverView(QRect(QPoint(0, 0), kViewSize), true);
    view->setObjectName("placeholder");
    view->setAutoFillBackground(true);
    QPalette p = view->palette();
    p.setColor(QPalette::Window, Qt::black);
    view->setPalette(p);
    return view;
}

// Shown in a saver's place when its bundle cannot be loaded or its view cannot be made.
class SaverErrorView : public ScreenSaverView {
public:
    explicit SaverErrorView(const QString &text) : ScreenSaverView(QRect(QPoint(0, 0), kViewSize), true)
    {
        setObjectName("saverError");
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0x30, 0x10, 0x10));
        p.setColor(QPalette::WindowText, Qt::white);
        setPalette(p);
        auto *label = new QLabel(text, this);
        label->setObjectName("saverErrorText");
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->addWidget(label);
    }
};

// Marks a menu item whose title names the runner itself: relabelling after the saver leaves it alone.
const char *const kFixedTitle = "drowselFixedTitle";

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
    m_controller = std::make_unique<UserDefaultsController>(UserDefaults::forDomain(kRunnerDomain), QVariantMap());
    m_controller->setAppliesImmediately(true);
    m_controller->addObserver(kSelectedSaverKey, [this](const QString &, const QVariant &) {
        selectedSaverDidChange();
    });
}

SaverRunner::~SaverRunner()
{
    leaveFullScreen();
    for (auto &w : m_windows)
        delete w.data();
}

bool SaverRunner::applicationDidFinishLaunching()
{
    m_saverNames = listSaverBundleNames();
    if (m_saverNames.isEmpty())
        return false;
    const int n = m_saverNames.size() == 1 ? 1 : 2;
    for (int i = 0; i < n; ++i) {
        RunnerWindow *w = makeWindow();
        w->setFrameAutosaveName(QString("DrowselWindow%1").arg(i));
        w->restoreFrameFromPreferences();
        m_windows.emplace_back(w);
        if (auto *placeholder = dynamic_cast<ScreenSaverView *>(w->shownView()))
            placeholder->startAnimation();
    }
    if (m_saverNames.size() == 1) {
        loadSaver(m_saverNames.first());
    } else {
        const QString selected = qEnvironmentVariable("SELECTED_SAVER");
        if (!selected.isEmpty()) {
            platform_log("selecting saver %s", qPrintable(selected));
            UserDefaults::forDomain(kRunnerDomain).setObject(kSelectedSaverKey, selected);
        }
        selectedSaverDidChange();
    }
    // Shown once the first saver is in place: an OpenGL view put into a window already on screen makes
    // the window be made again for OpenGL composition, which costs the first frame a few hundred ms.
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
    if (folder.names.isEmpty()) {
        QStringList dirs;
        for (const QString &dir : locator.searchPath())
            dirs << SaverLocator::abbreviatedPath(dir) + "/";
        platform_log("no .saver bundles found in: %s", qPrintable(dirs.join(", ")));
        return {};
    }
    QByteArray path = qgetenv("PATH");
    setEnvironment("PATH", QFile::encodeName(folder.dir) + ":" + (path.isNull() ? QByteArray("/bin") : path));
    m_saverDir = folder.dir;
    m_saverNames = folder.names;
    return folder.names;
}

RunnerWindow *SaverRunner::makeWindow()
{
    auto *w = new RunnerWindow;
    w->setAttribute(Qt::WA_DeleteOnClose);
    ScreenSaverView *placeholder = makePlaceholder();
    placeholder->setMinimumSize(kViewSize);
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
        connect(button, &QPushButton::clicked, this, [this, button] { openPreferences(button); });
        // The button stays centred under the view, the pop-up at the left.
        grid->addWidget(popup, 1, 0, Qt::AlignLeft | Qt::AlignVCenter);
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
    popup->setCurrentIndex(-1);
    connect(popup, &QComboBox::activated, this, [this, popup](int index) {
        m_controller->setValue(kSelectedSaverKey, popup->itemData(index).toString());
    });
    m_popups.push_back(popup);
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
    QAction *quit = file->addAction(tr("Quit Drowsel Runner"), QKeySequence::Quit, qApp, &QApplication::closeAllWindows);
    quit->setProperty(kFixedTitle, true);
    QMenu *view = bar->addMenu(tr("View"));
    view->addAction(tr("Full Screen"), QKeySequence::FullScreen, this, [this] { enterFullScreen(); });
    QMenu *help = bar->addMenu(tr("Help"));
    help->addAction(tr("About Drowsel"), this, [this, w] { aboutPanel(w); });
}

ScreenSaverView *SaverRunner::makeSaverView(const QString &name)
{
    const QString path = m_saverDir + "/" + name + ".saver";
    std::shared_ptr<Bundle> bundle = Bundle::open(path);
    QString error;
    ScreenSaverView *view = nullptr;
    if (!bundle) {
        error = QString("unable to load \"%1\": no Contents/Info.json").arg(path);
    } else {
        m_saverBundle = bundle;
        PrincipalClassFactory factory = bundle->principalClass();
        if (!factory)
            error = QString("unable to load \"%1\": %2").arg(path, bundle->loadError());
        else if (!(view = factory(QRect(QPoint(0, 0), kViewSize), true)))
            error = QString("unable to instantiate %1").arg(bundle->principalClassName());
    }
    if (!view) {
        say(error);
        return new SaverErrorView(tr("%1 cannot run:\n%2").arg(name, error));
    }
    if (m_saverNames.size() == 1)
        setEnvironment("DROWSEL_STANDALONE", "1");
    return view;
}

void SaverRunner::loadSaver(const QString &name)
{
    for (auto &w : m_windows) {
        if (!w)
            continue;
        const QString old = w->windowTitle().isEmpty() ? QString("Drowsel") : w->windowTitle();
        w->setWindowTitle(name);
        relabel_menus(w->menuBar(), old, name);
        ScreenSaverView *view = makeSaverView(name);
        view->setMinimumSize(kViewSize);
        w->replaceShownView(view);
        view->setFocus();
        view->startAnimation();
    }
    for (QComboBox *popup : m_popups) {
        QSignalBlocker quiet(popup);
        popup->setCurrentIndex(popup->findData(name));
    }
    m_controller->save();
}

void SaverRunner::selectedSaverDidChange()
{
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
    ScreenSaverView *view = find_saverView(from);
    DROWSEL_ASSERT(view, "no saver view");
    auto *w = dynamic_cast<RunnerWindow *>(view->window());
    const QString name = w ? w->windowTitle() : tr("this saver");
    QWidget *sheet = view->configureSheet();
    if (!sheet) {
        say(QString("%1 has no preferences").arg(name));
        return;
    }
    sheet->setParent(view->window(), Qt::Dialog);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    if (w)
        w->sheet = sheet;
    // Beside the preview, which shows each change at once; OK restarts it on the saved values, Cancel on
    // the values it had.
    placeSheetBeside(sheet, view, name);
    linkPreviewToSheet(sheet, view);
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
    if (!info("shortVersion").isEmpty() || !info("version").isEmpty())
        text += "<p>" + tr("Version %1 (%2)").arg(info("shortVersion").toHtmlEscaped(), info("version").toHtmlEscaped())
                + "</p>";
    if (!info("copyright").isEmpty())
        text += "<p>" + info("copyright").toHtmlEscaped() + "</p>";
    auto *box = new QMessageBox(parent);
    box->setObjectName("aboutPanel");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(tr("About %1").arg(name));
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
    PrincipalClassFactory factory = m_saverBundle ? m_saverBundle->principalClass() : nullptr;
    if (!factory || !m_fullScreen.isEmpty())
        return;
    m_fullScreen.start([factory](const QRect &screen) { return factory(screen, false); }, [this] {
        // The views end after the event that woke them has been handled.
        QTimer::singleShot(0, this, [this] { leaveFullScreen(); });
    });
}

void SaverRunner::leaveFullScreen()
{
    m_fullScreen.stop();
}

std::vector<RunnerWindow *> SaverRunner::windows() const
{
    std::vector<RunnerWindow *> list;
    for (auto &w : m_windows)
        if (w)
            list.push_back(w.data());
    return list;
}

ScreenSaverView *SaverRunner::find_saverView(QWidget *view)
{
    return view ? find_saverView_child(view->window()) : nullptr;
}

ScreenSaverView *SaverRunner::find_saverView_child(QWidget *view)
{
    for (QObject *child : view->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget)
            continue;
        if (auto *saver = dynamic_cast<ScreenSaverView *>(widget))
            return saver;
        if (ScreenSaverView *found = find_saverView_child(widget))
            return found;
    }
    return nullptr;
}

void SaverRunner::relabel_menus(QMenuBar *menubar, const QString &from, const QString &to)
{
    if (!menubar)
        return;
    for (QAction *action : menubar->actions())
        relabelAction(action, from, to);
}
