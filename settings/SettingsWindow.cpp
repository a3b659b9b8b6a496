#include "settings/SettingsWindow.h"

#include "platform/UserDefaults.h"
#include "runner/DaemonPanel.h"
#include "runner/RemoteSaverView.h"
#include "runner/SaverLocator.h"
#include "settings/OptionsPane.h"
#include "settings/SaverList.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr const char *kSelectedKey = "selectedSaver";

// The large preview keeps the shape of the screen it will fill, as wide as its column lets it be.
class ScreenShapedView : public RemoteSaverView {
public:
    explicit ScreenShapedView(QWidget *parent) : RemoteSaverView(parent)
    {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setMinimumWidth(320);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return int(width * screenShape()); }
    QSize sizeHint() const override { return QSize(480, heightForWidth(480)); }

private:
    static double screenShape()
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QSize size = screen ? screen->size() : QSize();
        return size.isEmpty() ? 0.75 : double(size.height()) / size.width();
    }
};

} // namespace

SettingsWindow::SettingsWindow(const QString &programDir, QWidget *parent)
    : QMainWindow(parent), m_drowsel(programDir + "/drowsel")
{
    setWindowTitle(tr("Screen Saver"));
    const SaverLocator locator(programDir);
    const QStringList names = locator.saverNames();

    m_tabs = new QTabWidget(this);
    m_tabs->setDocumentMode(true);
    m_tabs->addTab(makeSaversPage(locator, names), tr("Savers"));
    // The daemon's rows keep their natural width, at the top of the page.
    auto *daemonPage = new QWidget;
    auto *daemonLayout = new QVBoxLayout(daemonPage);
    daemonLayout->setContentsMargins(16, 16, 16, 16);
    daemonLayout->addWidget(new DaemonPanel(names, daemonPage), 0, Qt::AlignLeft | Qt::AlignTop);
    m_tabs->addTab(daemonPage, tr("When Idle"));
    setCentralWidget(m_tabs);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Most of the screen, so that the preview is large; never smaller than the columns need.
    const QSize room = screen ? screen->availableSize() : QSize(1280, 800);
    resize(std::clamp(room.width() * 9 / 10, std::min(1180, room.width()), 1700),
           std::clamp(room.height() * 9 / 10, std::min(700, room.height()), 1050));

    connect(m_list, &SaverList::saverSelected, this, &SettingsWindow::select);
    connect(m_options, &OptionsPane::pendingValuesChanged, this, &SettingsWindow::restartPreview);
    connect(m_options, &OptionsPane::sheetClosed, this, [this] {
        restartPreview();
        m_list->redraw(m_selected);
    });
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

QWidget *SettingsWindow::makeSaversPage(const SaverLocator &locator, const QStringList &names)
{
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
    m_list->setAccessibleName(tr("Savers"));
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
    m_preview = new ScreenShapedView(page);
    m_preview->setObjectName("preview");
    m_preview->setAccessibleName(tr("Preview"));
    m_preview->setDrowselProgram(m_drowsel);
    m_preview->setFramesPerSecond(kPreviewFramesPerSecond);
    previewColumn->addWidget(m_preview);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_fullScreen = new QPushButton(tr("Preview"), page);
    m_fullScreen->setObjectName("previewButton");
    m_fullScreen->setToolTip(tr("Show the saver on every screen until a key is pressed or the mouse moves"));
    buttons->addWidget(m_fullScreen);
    previewColumn->addLayout(buttons);
    previewColumn->addStretch(1);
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
    QStringList args = {"--fullscreen"};
    const QVariantMap pending = m_options->pendingValues();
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
    if (m_fullScreenRun && m_fullScreenRun->state() != QProcess::NotRunning)
        return;
    if (!m_fullScreenRun) {
        m_fullScreenRun = new QProcess(this);
        m_fullScreenRun->setProcessChannelMode(QProcess::ForwardedChannels);
    }
    m_fullScreenRun->start(m_drowsel, fullScreenArguments());
}
