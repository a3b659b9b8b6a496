/*
 * Builds the settings window as two tabs: a savers page with the list, live preview, options pane
 * and full-screen button, and a scrolled page for the idle daemon. Choosing a saver goes through
 * select, which first settles any pending option edits, then shows the saver's options, restarts
 * the preview and stores the choice under kSelectedKey. Pending option values restart the embedded
 * preview on each change and go onto the command line of the full-screen run, a separate process
 * held in m_fullScreenRun.
 */
#include "settings/SettingsWindow.h"

#include "platform/UserDefaults.h"
#include "runner/DaemonPanel.h"
#include "runner/RemoteSaverView.h"
#include "runner/SaverChild.h"
#include "runner/SaverLocator.h"
#include "settings/OptionsPane.h"
#include "settings/SaverDetail.h"
#include "settings/SaverList.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Written by select and read back by the constructor to restore the last chosen saver.
constexpr const char *kSelectedKey = "selectedSaver";

} // namespace

SettingsWindow::SettingsWindow(const QString &programDir, QWidget *parent)
    : QMainWindow(parent), m_drowsel(programDir + "/drowsel")
{
    // The mark shows while an edit is pending.
    setWindowTitle(tr("Screen Saver") + "[*]");
    // One locator serves both pages: its names fill the saver list and the daemon panel.
    const SaverLocator locator(programDir);
    const QStringList names = locator.saverNames();

    m_tabs = new QTabWidget(this);
    m_tabs->setDocumentMode(true);
    // makeSaversPage must run before the connections below, since it creates m_list, m_options and
    // m_fullScreen.
    m_tabs->addTab(makeSaversPage(locator, names), tr("Savers"));
    // The daemon's rows keep their natural width, at the top of the page; a small window scrolls them.
    auto *daemonPage = new QWidget;
    auto *daemonLayout = new QVBoxLayout(daemonPage);
    daemonLayout->setContentsMargins(16, 16, 16, 16);
    daemonLayout->addWidget(new DaemonPanel(names, daemonPage), 0, Qt::AlignLeft | Qt::AlignTop);
    auto *daemonScroll = new QScrollArea;
    daemonScroll->setFrameShape(QFrame::NoFrame);
    daemonScroll->setFocusPolicy(Qt::NoFocus);
    daemonScroll->setWidgetResizable(true);
    daemonScroll->setWidget(daemonPage);
    m_tabs->addTab(daemonScroll, tr("When Idle"));
    setCentralWidget(m_tabs);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Most of the screen, so that the preview is large; on a small screen, all of it.
    const QSize room = screen ? screen->availableSize() : QSize(1280, 800);
    // Each side is 90% of the room, raised to at least 1100×700 where the screen allows, and
    // capped at 1700×1050. Example: 1920×1080 gives max(1728, 1100) = 1728, capped to 1700, and
    // max(972, 700) = 972; a 1024×600 screen gives max(921, 1024) = 1024 and max(540, 600) = 600,
    // the whole screen.
    resize(std::min(std::max(room.width() * 9 / 10, std::min(1100, room.width())), 1700),
           std::min(std::max(room.height() * 9 / 10, std::min(700, room.height())), 1050));

    connect(m_list, &SaverList::saverSelected, this, &SettingsWindow::select);
    connect(m_options, &OptionsPane::pendingValuesChanged, this, &SettingsWindow::restartPreview);
    // Drives the "[*]" mark in the title.
    connect(m_options, &OptionsPane::pendingEditsChanged, this, &QWidget::setWindowModified);
    // When the sheet closes, the preview restarts and the list's tile for the selected saver is
    // drawn again.
    connect(m_options, &OptionsPane::sheetClosed, this, [this] {
        restartPreview();
        m_list->redraw(m_selected);
    });
    // As in a dialog, Escape closes the window; edits pending are asked about first.
    connect(m_options, &OptionsPane::escapePressed, this, &QWidget::close);
    // Close goes through closeEvent, which can refuse it while edits are pending.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    connect(m_fullScreen, &QPushButton::clicked, this, &SettingsWindow::runFullScreenPreview);

    // When the stored saver is not in the list, the first row is chosen instead; with an empty
    // list nothing is selected.
    const QString last = UserDefaults::forDomain(kDomain).objectForKey(kSelectedKey).toString();
    if (!m_list->selectSaver(last) && m_list->count() > 0)
        m_list->setCurrentRow(0);
}

SettingsWindow::~SettingsWindow()
{
    // A full-screen preview ends with the window that started it, with all it started.
    if (m_fullScreenRun && m_fullScreenRun->state() != QProcess::NotRunning) {
        SaverChild::endGroup(m_fullScreenRun->processId());
        m_fullScreenRun->waitForFinished(1000);
    }
}

QWidget *SettingsWindow::makeSaversPage(const SaverLocator &locator, const QStringList &names)
{
    QList<SaverList::Saver> savers;
    for (const QString &name : names) {
        // Each saver's bundle path is kept by name, for select to hand to the options pane.
        savers.append({name, locator.find(name)});
        m_bundlePaths.insert(name, savers.last().bundlePath);
    }

    auto *page = new QWidget;
    auto *columns = new QHBoxLayout(page);
    columns->setContentsMargins(12, 12, 12, 12);
    columns->setSpacing(16);
    m_list = new SaverList(savers, m_drowsel, page);
    m_list->setObjectName("saverList");
    m_list->setAccessibleName(tr("Savers"));
    columns->addWidget(m_list, 0);

    m_title = new QLabel(page);
    m_title->setObjectName("saverTitle");
    // Saver names are shown literally, never read as rich text.
    m_title->setTextFormat(Qt::PlainText);
    QFont big = m_title->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    m_title->setFont(big);

    m_preview = new RemoteSaverView(page);
    m_preview->setObjectName("preview");
    m_preview->setAccessibleName(tr("Preview"));
    m_preview->setDrowselProgram(m_drowsel);
    // The embedded preview is bounded in frame rate and in memory by the preview limit.
    m_preview->setFramesPerSecond(kPreviewFramesPerSecond);
    m_preview->setMemoryLimit(SaverChild::kPreviewMemory);
    auto *buttons = new QWidget(page);
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addStretch(1);
    m_fullScreen = new QPushButton(tr("Preview"), buttons);
    m_fullScreen->setObjectName("previewButton");
    m_fullScreen->setToolTip(tr("Show the saver on every screen until a key is pressed or the mouse moves"));
    buttonRow->addWidget(m_fullScreen);
    m_options = new OptionsPane(m_drowsel, page);
    m_options->setObjectName("options");
    m_detail = new SaverDetail(m_title, m_preview, buttons, m_options, page);
    // The list keeps its natural width (stretch 0); the detail column takes the rest.
    columns->addWidget(m_detail, 1);
    return page;
}

void SettingsWindow::select(const QString &name)
{
    // m_reselecting is set around the reselection below, so any selection it reports back here is
    // ignored.
    if (name == m_selected || m_reselecting)
        return;
    const QString previous = m_selected;
    // m_selected changes only once the pending edits are kept or dropped.
    if (!settlePendingEdits(tr("Another saver is about to be shown."))) {
        // Cancelled: the saver with the edits stays selected.
        m_reselecting = true;
        m_list->selectSaver(previous);
        m_reselecting = false;
        return;
    }
    m_selected = name;
    m_title->setText(name);
    m_options->showSaver(name, m_bundlePaths.value(name));
    // The new saver starts without pending values; restartPreview passes them.
    m_preview->start(name);
    UserDefaults::forDomain(kDomain).setObject(kSelectedKey, name);
}

bool SettingsWindow::settlePendingEdits(const QString &whatHappens)
{
    // Without pending edits nothing is asked and the caller goes on.
    if (!m_options->hasPendingEdits())
        return true;
    // The name comes from the options pane, the saver whose edits are pending, not the one about
    // to be shown.
    const QString saver = m_options->saverName();
    QMessageBox box(QMessageBox::Question, tr("Screen Saver"),
                    tr("Keep the changes to the options of %1?").arg(saver),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName("pendingEditsQuestion");
    box.setInformativeText(whatHappens + " " + tr("Changes not kept are lost."));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        // A failed save returns false, so the caller acts as if cancelled and keeps the edits.
        if (!m_options->saveEdits())
            return false; // the store has said why; the edits stay
        m_list->redraw(saver);
        return true;
    case QMessageBox::Discard:
        m_options->dropEdits();
        return true;
    // Cancel, Escape and closing the box all land here.
    default:
        return false;
    }
}

void SettingsWindow::closeEvent(QCloseEvent *event)
{
    if (settlePendingEdits(tr("The window is about to close.")))
        event->accept();
    else
        event->ignore();
}

void SettingsWindow::restartPreview()
{
    // Nothing to restart before a saver has been selected.
    if (!m_selected.isEmpty())
        m_preview->start(m_selected, m_options->pendingValues());
}

QStringList SettingsWindow::fullScreenArguments() const
{
    QStringList args = {"--fullscreen"};
    const QVariantMap pending = m_options->pendingValues();
    // Example: pending {"count": 5} with "flame" selected gives --fullscreen --resources
    // {"count":5} -- flame; with nothing pending, --fullscreen -- flame.
    if (!pending.isEmpty())
        args << "--resources"
             << QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(pending)).toJson(QJsonDocument::Compact));
    // A saver's name is a folder's name: after "--" it is never taken for an option.
    return args << "--" << m_selected;
}

void SettingsWindow::runFullScreenPreview()
{
    if (m_selected.isEmpty())
        return;
    // A second click while a run is still going starts nothing.
    if (m_fullScreenRun && m_fullScreenRun->state() != QProcess::NotRunning)
        return;
    // One QProcess is made and reused; its output goes to this program's channels and it is bound
    // by the full-screen memory limit.
    if (!m_fullScreenRun) {
        m_fullScreenRun = new QProcess(this);
        m_fullScreenRun->setProcessChannelMode(QProcess::ForwardedChannels);
        SaverChild::bound(m_fullScreenRun, SaverChild::kFullScreenMemory);
        connect(m_fullScreenRun, &QProcess::finished, this, [this] {
            // What the saver started ends with it.
            SaverChild::endGroup(m_fullScreenPid);
        });
    }
    m_fullScreenRun->start(m_drowsel, fullScreenArguments());
    // The id is kept here because processId() reads 0 once the process has ended, when the
    // finished handler runs.
    m_fullScreenPid = m_fullScreenRun->processId();
}
