#include "settings/SettingsWindow.h"

#include "platform/UserDefaults.h"
#include "runner/DaemonPanel.h"
#include "runner/RemoteSaverView.h"
#include "runner/SaverLocator.h"
#include "settings/OptionsPane.h"
#include "settings/SaverList.h"

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr const char *kSelectedKey = "selectedSaver";

} // namespace

SettingsWindow::SettingsWindow(const QString &programDir, QWidget *parent)
    : QMainWindow(parent), m_drowsel(programDir + "/drowsel")
{
    setWindowTitle(tr("Screen Saver"));
    const SaverLocator locator(programDir);
    const QStringList names = locator.saverNames();

    m_tabs = new QTabWidget(this);
    m_tabs->setDocumentMode(true);
    m_tabs->addTab(makeSaversPage(names, programDir), tr("Savers"));
    m_tabs->addTab(new DaemonPanel(names), tr("When Idle"));
    setCentralWidget(m_tabs);
    resize(1180, 720);

    connect(m_list, &SaverList::saverSelected, this, &SettingsWindow::select);
    connect(m_options, &OptionsPane::pendingValuesChanged, this, &SettingsWindow::restartPreview);
    connect(m_options, &OptionsPane::sheetClosed, this, &SettingsWindow::restartPreview);
    connect(m_fullScreen, &QPushButton::clicked, this, &SettingsWindow::runFullScreenPreview);

    const QString last = UserDefaults::forDomain(kDomain).objectForKey(kSelectedKey).toString();
    if (!m_list->selectSaver(last) && m_list->count() > 0)
        m_list->setCurrentRow(0);
}

SettingsWindow::~SettingsWindow()
{
    // A full-screen preview ends with the window that started it.
    if (m_fullScreenRun && m_fullScreenRun->state() != QProcess::NotRunning) {
        m_fullScreenRun->kill();
        m_fullScreenRun->waitForFinished(1000);
    }
}

QWidget *SettingsWindow::makeSaversPage(const QStringList &names, const QString &programDir)
{
    const SaverLocator locator(programDir);
    QList<SaverList::Saver> savers;
    for (const QString &name : names) {
        savers.append({name, locator.find(name)});
        m_bundlePaths.insert(name, savers.last().bundlePath);
    }

    auto *page = new QWidget;
    auto *columns = new QHBoxLayout(page);
    columns->setContentsMargins(12, 12, 12, 12);
    columns->setSpacing(16);
    m_list = new SaverList(savers, m_drowsel, page);
    m_list->setObjectName("saverList");
    columns->addWidget(m_list, 0);

    auto *right = new QVBoxLayout;
    right->setSpacing(10);
    m_title = new QLabel(page);
    m_title->setObjectName("saverTitle");
    QFont big = m_title->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    m_title->setFont(big);
    right->addWidget(m_title);

    auto *previewAndOptions = new QHBoxLayout;
    previewAndOptions->setSpacing(16);
    auto *previewColumn = new QVBoxLayout;
    m_preview = new RemoteSaverView(page);
    m_preview->setObjectName("preview");
    m_preview->setDrowselProgram(m_drowsel);
    m_preview->setFramesPerSecond(kPreviewFramesPerSecond);
    m_preview->setMinimumSize(400, 300);
    m_preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    previewColumn->addWidget(m_preview, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_fullScreen = new QPushButton(tr("Preview"), page);
    m_fullScreen->setObjectName("previewButton");
    m_fullScreen->setToolTip(tr("Show the saver on every screen until a key is pressed or the mouse moves"));
    buttons->addWidget(m_fullScreen);
    previewColumn->addLayout(buttons);
    previewAndOptions->addLayout(previewColumn, 1);
    m_options = new OptionsPane(page);
    m_options->setObjectName("options");
    previewAndOptions->addWidget(m_options, 0);
    right->addLayout(previewAndOptions, 1);
    columns->addLayout(right, 1);
    return page;
}

void SettingsWindow::select(const QString &name)
{
    if (name == m_selected)
        return;
    m_selected = name;
    m_title->setText(name);
    m_options->showSaver(name, m_bundlePaths.value(name));
    m_preview->start(name);
    UserDefaults::forDomain(kDomain).setObject(kSelectedKey, name);
}

void SettingsWindow::restartPreview()
{
    if (!m_selected.isEmpty())
        m_preview->start(m_selected, m_options->pendingValues());
}

QStringList SettingsWindow::fullScreenArguments() const
{
    QStringList args = {"--fullscreen", m_selected};
    const QVariantMap pending = m_options->pendingValues();
    if (!pending.isEmpty())
        args << "--resources"
             << QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(pending)).toJson(QJsonDocument::Compact));
    return args;
}

void SettingsWindow::runFullScreenPreview()
{
    if (m_selected.isEmpty())
        return;
    if (m_fullScreenRun && m_fullScreenRun->state() != QProcess::NotRunning)
        return;
    if (!m_fullScreenRun) {
        m_fullScreenRun = new QProcess(this);
        m_fullScreenRun->setProcessChannelMode(QProcess::ForwardedChannels);
    }
    m_fullScreenRun->start(m_drowsel, fullScreenArguments());
}
