#include "runner/DaemonPanel.h"

#include "platform/UserDefaults.h"
#include "runner/Autostart.h"
#include "runner/DaemonSettings.h"
#include "runner/DesktopSaver.h"
#include "runner/IdleDaemon.h"
#include "runner/ScreenPower.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QProcess>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>

namespace {

// A click anywhere on a row of a list of boxes ticks or unticks it, as a click on its box does; the box itself
// toggles on its own, and a click there is left to it.
class ClickTicks : public QObject {
public:
    explicit ClickTicks(QListWidget *list) : QObject(list), m_list(list) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            m_item = m_list->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            m_state = m_item ? m_item->checkState() : Qt::Unchecked;
        } else if (event->type() == QEvent::MouseButtonRelease && m_item) {
            // Once the list has handled the release: the box, if it was clicked, has toggled by then.
            QTimer::singleShot(0, this, [this, item = m_item, at = static_cast<QMouseEvent *>(event)->position().toPoint()] {
                if (m_list->itemAt(at) == item && item->checkState() == m_state && m_list->isEnabled())
                    item->setCheckState(m_state == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            });
            m_item = nullptr;
        }
        return false;
    }

private:
    QListWidget *m_list;
    QListWidgetItem *m_item = nullptr;
    Qt::CheckState m_state = Qt::Unchecked;
};

QSpinBox *minutesBox(const QString &suffix)
{
    auto *box = new QSpinBox;
    box->setRange(0, int(DaemonSettings::kMaxMinutes));
    box->setSpecialValueText(QObject::tr("Never"));
    box->setSuffix(suffix);
    // One write when the user has typed the number, not one per digit.
    box->setKeyboardTracking(false);
    return box;
}

// Whole minutes as the boxes show them; a fraction shows as at least one minute, never as "Never".
int shownMinutes(double minutes)
{
    return minutes <= 0 ? 0 : std::max(1, int(std::lround(minutes)));
}

bool displayHasPowerManagement()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    const bool available = !xcb_connection_has_error(c) && ScreenPower(c).available();
    xcb_disconnect(c);
    return available;
}

QDBusMessage daemonCall(const char *method)
{
    return QDBusMessage::createMethodCall(kDaemonService, kDaemonPath, kDaemonService, method);
}

} // namespace

DaemonPanel::DaemonPanel(const QStringList &saverNames, QWidget *parent, const QDBusConnection &bus)
    : QWidget(parent), m_saverNames(saverNames), m_bus(bus)
{
    auto *form = new QFormLayout(this);
    m_on = new QCheckBox(tr("Start the screen saver"));
    m_on->setObjectName("daemonOn");
    form->addRow(m_on);
    m_desktopSaver = desktopScreenSaver(m_bus);
    m_desktopNote = new QLabel(
        tr("%1 runs its own screen saver; Drowsel starts in this session only once you turn it on here.")
            .arg(m_desktopSaver));
    m_desktopNote->setObjectName("desktopNote");
    m_desktopNote->setWordWrap(true);
    form->addRow(m_desktopNote);

    m_timeout = minutesBox(tr(" minutes"));
    m_timeout->setObjectName("timeout");
    form->addRow(tr("Start after:"), m_timeout);

    m_saver = new QComboBox;
    m_saver->setObjectName("saver");
    for (const QString &name : m_saverNames)
        m_saver->addItem(name, name);
    m_saver->addItem(tr("Random among the chosen"), QStringLiteral("random"));
    form->addRow(tr("Saver:"), m_saver);

    m_cycle = minutesBox(tr(" minutes"));
    m_cycle->setObjectName("cycle");
    form->addRow(tr("Change saver every:"), m_cycle);

    m_chosen = new QListWidget;
    m_chosen->setObjectName("chosenSavers");
    for (const QString &name : m_saverNames) {
        auto *item = new QListWidgetItem(name, m_chosen);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Checked);
    }
    const int row = std::max(m_chosen->sizeHintForRow(0), m_chosen->fontMetrics().height());
    m_chosen->setMaximumHeight(row * 6 + 2 * m_chosen->frameWidth());
    form->addRow(tr("Chosen savers:"), m_chosen);
    m_chosen->viewport()->installEventFilter(new ClickTicks(m_chosen));

    auto withNote = [](QSpinBox *box, QLabel *note) {
        auto *row = new QHBoxLayout;
        row->addWidget(box);
        row->addWidget(note, 1);
        return row;
    };
    m_blank = minutesBox(tr(" more minutes"));
    m_blank->setObjectName("blank");
    m_blankNote = new QLabel(tr("not available here"));
    m_blankNote->setObjectName("blankNote");
    form->addRow(tr("Blank the screen after:"), withNote(m_blank, m_blankNote));
    m_lock = minutesBox(tr(" minutes"));
    m_lock->setObjectName("lock");
    m_lockNote = new QLabel(tr("not available here (no loginctl)"));
    form->addRow(tr("Lock the session after:"), withNote(m_lock, m_lockNote));

    m_status = new QLabel;
    m_status->setObjectName("status");
    m_status->setWordWrap(true);
    form->addRow(tr("Now:"), m_status);
    m_problems = new QLabel;
    m_problems->setObjectName("problems");
    m_problems->setWordWrap(true);
    m_problems->setTextFormat(Qt::PlainText);
    form->addRow(m_problems);

    m_localDpms = displayHasPowerManagement();
    m_lockNote->setVisible(QStandardPaths::findExecutable("loginctl").isEmpty());
    load();

    connect(m_on, &QCheckBox::clicked, this, &DaemonPanel::setOn);
    auto minutes = [this](QSpinBox *box, const char *key) {
        connect(box, &QSpinBox::valueChanged, this, [this, key](int value) {
            write(key, qlonglong(value));
            updateEnabled();
        });
    };
    minutes(m_timeout, "timeoutMinutes");
    minutes(m_cycle, "cycleMinutes");
    minutes(m_blank, "blankMinutes");
    minutes(m_lock, "lockMinutes");
    connect(m_saver, &QComboBox::currentIndexChanged, this, [this] {
        write("saver", m_saver->currentData().toString());
        updateEnabled();
    });
    connect(m_chosen, &QListWidget::itemChanged, this, [this](QListWidgetItem *changed) {
        QStringList chosen;
        for (int i = 0; i < m_chosen->count(); ++i)
            if (m_chosen->item(i)->checkState() == Qt::Checked)
                chosen << m_chosen->item(i)->text();
        // None chosen would mean all: the last one stays.
        if (chosen.isEmpty()) {
            QSignalBlocker quiet(m_chosen);
            changed->setCheckState(Qt::Checked);
            return;
        }
        // All chosen is written as none, so that savers installed later are among them.
        write("savers", chosen.size() == m_chosen->count() ? QString() : chosen.join(", "));
    });

    m_refresh.setInterval(1000);
    connect(&m_refresh, &QTimer::timeout, this, &DaemonPanel::refreshStatus);
    m_refresh.start();
    refreshStatus();
}

void DaemonPanel::load()
{
    const DaemonSettings s = DaemonSettings::load(m_saverNames);
    const QSignalBlocker b1(m_on), b2(m_timeout), b3(m_saver), b4(m_chosen), b5(m_cycle), b6(m_blank), b7(m_lock);
    // The system's entry leaves the session to the desktop's own saver.
    m_on->setChecked(autostartEnabled() && !(autostartDefersToDesktopSaver() && !m_desktopSaver.isEmpty()));
    m_desktopNote->setVisible(!m_desktopSaver.isEmpty() && !m_on->isChecked());
    m_timeout->setValue(shownMinutes(s.timeoutMinutes));
    m_cycle->setValue(shownMinutes(s.cycleMinutes));
    m_blank->setValue(shownMinutes(s.blankMinutes));
    m_lock->setValue(shownMinutes(s.lockMinutes));
    QString saver = s.saver;
    if (saver.isEmpty())
        saver = UserDefaults::forDomain("org.drowsel.runner").objectForKey("selectedSaverName").toString();
    m_saver->setCurrentIndex(std::max(0, m_saver->findData(saver)));
    for (int i = 0; i < m_chosen->count(); ++i) {
        QListWidgetItem *item = m_chosen->item(i);
        item->setCheckState(s.savers.isEmpty() || s.savers.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }
    updateEnabled();
}

void DaemonPanel::updateEnabled()
{
    m_chosen->setEnabled(m_saver->currentData().toString() == "random" || m_cycle->value() > 0);
}

void DaemonPanel::write(const QString &key, const QVariant &value)
{
    if (!UserDefaults::forDomain(DaemonSettings::kDomain).setObject(key, value)) {
        m_status->setText(tr("Cannot save the settings in %1").arg(DaemonSettings::filePath()));
        return;
    }
    // The daemon sees the file change by itself; this makes it read the file now.
    if (daemonRunning())
        m_bus.asyncCall(daemonCall("Reload"));
    refreshStatus();
}

bool DaemonPanel::daemonRunning() const
{
    QDBusConnectionInterface *bus = m_bus.interface();
    return bus && bus->isServiceRegistered(kDaemonService);
}

QString DaemonPanel::daemonProgram() const
{
    const QString beside = QCoreApplication::applicationDirPath() + "/drowsel-daemon";
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable("drowsel-daemon");
}

void DaemonPanel::setOn(bool on)
{
    QString error;
    if (!setAutostartEnabled(on, &error)) {
        const QSignalBlocker quiet(m_on);
        m_on->setChecked(!on);
        m_status->setText(error);
        return;
    }
    m_desktopNote->setVisible(!m_desktopSaver.isEmpty() && !on);
    const bool running = daemonRunning();
    if (on && !running) {
        const QString program = daemonProgram();
        if (program.isEmpty() || !QProcess::startDetached(program, {}))
            m_status->setText(tr("Cannot start drowsel-daemon"));
    } else if (!on && running) {
        m_bus.asyncCall(daemonCall("Exit"));
    }
}

void DaemonPanel::refreshStatus()
{
    const QStringList problems = DaemonSettings::load(m_saverNames).problems;
    m_problems->setText(problems.join('\n'));
    m_problems->setVisible(!problems.isEmpty());
    if (m_asking)
        return;
    if (!daemonRunning()) {
        showStatus(false, {});
        return;
    }
    m_asking = true;
    auto *answer = new QDBusPendingCallWatcher(m_bus.asyncCall(daemonCall("StatusDetail")), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *answer) {
        m_asking = false;
        QDBusPendingReply<QString> reply = *answer;
        answer->deleteLater();
        if (reply.isValid())
            showStatus(true, QJsonDocument::fromJson(reply.value().toUtf8()).object());
        else
            showStatus(false, {});
    });
}

void DaemonPanel::showStatus(bool running, const QJsonObject &detail)
{
    const bool dpms = running ? detail.value("blankAvailable").toBool() : m_localDpms;
    m_blankNote->setVisible(!dpms);
    m_blank->setEnabled(dpms);
    if (!running) {
        m_status->setText(tr("Not running"));
        return;
    }
    const QString state = detail.value("state").toString();
    const QString saver = detail.value("saver").toString();
    QStringList inhibitors;
    for (const QJsonValue &v : detail.value("inhibitors").toArray())
        inhibitors << v.toString();
    QString text;
    if (state == "active")
        text = tr("Active: %1").arg(saver);
    else if (state == "starting")
        text = tr("Starting %1").arg(saver);
    else if (state == "inhibited")
        text = inhibitors.isEmpty() ? tr("Held off by a full-screen window") : tr("Inhibited by %1").arg(inhibitors.join(", "));
    else if (state == "inactive")
        text = tr("Waiting for the session to be idle");
    else
        text = tr("Active, but no saver could start");
    m_status->setText(text + " \u00b7 " + tr("idle source: %1").arg(detail.value("idleSource").toString()));
}
