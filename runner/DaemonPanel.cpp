/*
 * A settings panel for the idle daemon. The constructor builds the widgets, load fills them with
 * their signals blocked, and then each user change writes one key through write. write saves the
 * key in the daemon's settings domain, asks a running daemon over D-Bus to reload, and refreshes
 * the status. A one-second timer calls refreshStatus, which shows the chosen saver and the
 * settings' problems again and asks the daemon for a JSON status, with at most one call in flight;
 * showStatus turns that status into text. The on box instead writes the autostart entry and starts
 * or stops the daemon.
 */
#include "runner/DaemonPanel.h"

#include "platform/UserDefaults.h"
#include "runner/Autostart.h"
#include "runner/DaemonSettings.h"
#include "runner/DesktopSaver.h"
#include "runner/IdleDaemon.h"
#include "runner/SafeText.h"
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
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <xcb/xcb.h>

#include <algorithm>
#include <functional>
#include <cmath>

namespace {

// A click anywhere on a row of a list of boxes ticks or unticks it, as a click on its box does; the box itself
// toggles on its own, and a click there is left to it.
class ClickTicks : public QObject {
public:
    // Parented to the list, so it lives exactly as long as the list does.
    explicit ClickTicks(QListWidget *list) : QObject(list), m_list(list) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            // The row pressed and its state at that moment are kept; if the state is the same
            // after the release, the box did not toggle itself, and the row is toggled here.
            m_item = m_list->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            m_state = m_item ? m_item->checkState() : Qt::Unchecked;
        } else if (event->type() == QEvent::MouseButtonRelease && m_item) {
            // Once the list has handled the release: the box, if it was clicked, has toggled by then.
            QTimer::singleShot(0, this, [this, item = m_item, at = static_cast<QMouseEvent *>(event)->position().toPoint()] {
                // The toggle happens only if the release landed on the row that was pressed and
                // the list is still enabled.
                if (m_list->itemAt(at) == item && item->checkState() == m_state && m_list->isEnabled())
                    item->setCheckState(m_state == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            });
            m_item = nullptr;
        }
        // Events are never consumed, so the list still selects rows and the box still takes its
        // own clicks.
        return false;
    }

private:
    QListWidget *m_list;
    QListWidgetItem *m_item = nullptr;
    Qt::CheckState m_state = Qt::Unchecked;
};

// "%n minute(s)" as a translation gives it; without one the source text comes back as it is, and English
// plurals are made here.
QString minutesText(const char *source, int n)
{
    // With n given, %n becomes the number: "%n minute(s)" with 5 comes back as "5 minute(s)" when
    // there is no translation.
    const QString translated = QCoreApplication::translate("DaemonPanel", source, nullptr, n);
    if (!translated.contains(QLatin1String("(s)")))
        return translated;
    // Continuing the example, n=5 gives "5 minutes" and n=1 gives "1 minute".
    return QString(translated).replace(QLatin1String("(s)"), n == 1 ? QString() : QStringLiteral("s"));
}

// Whole minutes, each value said in words with its plural ("1 minute", "5 minutes after the saver starts");
// its least value, when it means never, said as such.
class MinutesBox : public QSpinBox {
public:
    MinutesBox(const char *text, int least, const QString &leastText) : m_text(text)
    {
        setRange(least, int(DaemonSettings::kMaxMinutes));
        // The least value shows this text instead of a number; an empty text, as the lock box
        // passes, shows the least value as a number.
        setSpecialValueText(leastText);
        // One write when the user has typed the number, not one per digit.
        setKeyboardTracking(false);
    }

protected:
    QString textFromValue(int value) const override { return minutesText(m_text, value); }
    int valueFromText(const QString &text) const override
    {
        // Reads the leading number: "5 minutes after the saver starts" gives 5, and a bare "7" has
        // no space, so left(-1) keeps the whole string and gives 7.
        return QStringView(text).trimmed().left(text.trimmed().indexOf(' ')).toInt();
    }
    QValidator::State validate(QString &text, int &) const override
    {
        bool ok = false;
        const QString number = text.trimmed().section(' ', 0, 0);
        number.toInt(&ok);
        // Any text whose first word is a number is accepted; the rest is left to valueFromText,
        // which ignores it.
        return ok || number.isEmpty() || text == specialValueText() ? QValidator::Acceptable : QValidator::Intermediate;
    }

private:
    const char *m_text;
};

// Whole minutes as the boxes show them; a fraction shows as at least one minute, never as "Never".
int shownMinutes(double minutes)
{
    // Example: 0.4 rounds to 0 but shows as 1, 2.6 shows as 3, and 0 or less shows as 0, which the
    // boxes show as "Never".
    return minutes <= 0 ? 0 : std::max(1, int(std::lround(minutes)));
}

bool displayHasPowerManagement()
{
    // Without DISPLAY there is no X server to ask.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    // A short-lived connection of its own is opened and closed around the one question; a
    // connection error counts as no power management.
    const bool available = !xcb_connection_has_error(c) && ScreenPower(c).available();
    xcb_disconnect(c);
    return available;
}

QDBusMessage daemonCall(const char *method)
{
    // The service name doubles as the interface name.
    return QDBusMessage::createMethodCall(kDaemonService, kDaemonPath, kDaemonService, method);
}

} // namespace

DaemonPanel::DaemonPanel(const QStringList &saverNames, QWidget *parent, const QDBusConnection &bus)
    : QWidget(parent), m_saverNames(saverNames), m_bus(bus)
{
    // An older file's own choice of saver goes to the Savers tab before either tab reads it.
    DaemonSettings::moveOlderChoice();
    auto *form = new QFormLayout(this);
    m_on = new QCheckBox(tr("Start the screen saver when the computer is idle"));
    m_on->setObjectName("daemonOn");
    form->addRow(m_on);
    // Empty when the desktop runs no saver of its own; the note and load both depend on it.
    m_desktopSaver = desktopScreenSaver(m_bus);
    m_desktopNote = new QLabel(
        tr("%1 runs its own screen saver; Drowsel starts in this session only once you turn it on here.")
            .arg(m_desktopSaver));
    m_desktopNote->setObjectName("desktopNote");
    m_desktopNote->setWordWrap(true);
    form->addRow(m_desktopNote);

    const QString never = tr("Never");
    m_timeout = new MinutesBox(QT_TRANSLATE_N_NOOP("DaemonPanel", "%n minute(s) without input"), 0, never);
    m_timeout->setObjectName("timeout");
    form->addRow(tr("Start after:"), m_timeout);

    // One choice of saver, made on the Savers tab; here only whether it runs or one at random does.
    m_chosenSaver = new QRadioButton;
    m_chosenSaver->setObjectName("chosenSaver");
    m_random = new QRadioButton(tr("A different one each time, at random among the savers ticked below"));
    m_random->setObjectName("random");
    auto *which = new QVBoxLayout;
    which->addWidget(m_chosenSaver);
    which->addWidget(m_random);
    form->addRow(tr("Saver:"), which);

    m_cycle = new MinutesBox(QT_TRANSLATE_N_NOOP("DaemonPanel", "%n minute(s)"), 0, never);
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
    // The list's height is capped at six rows plus its frame: rows of 20 pixels and a 1-pixel
    // frame give 122.
    m_chosen->setMaximumHeight(row * 6 + 2 * m_chosen->frameWidth());
    // A list view takes no name from the label beside it.
    m_chosen->setAccessibleName(tr("Savers to choose from:"));
    form->addRow(tr("Savers to choose from:"), m_chosen);

    // A note, when there is one, goes under its boxes: beside them it would squeeze them.
    auto withNote = [](QWidget *box, QLabel *note, QWidget *more = nullptr) {
        auto *boxes = new QHBoxLayout;
        boxes->addWidget(box, 1);
        if (more)
            boxes->addWidget(more, 1);
        auto *rows = new QVBoxLayout;
        rows->addLayout(boxes);
        rows->addWidget(note);
        note->setWordWrap(true);
        return rows;
    };
    m_blank = new MinutesBox(QT_TRANSLATE_N_NOOP("DaemonPanel", "%n minute(s) after the saver starts"), 0, never);
    m_blank->setObjectName("blank");
    m_blankNote = new QLabel;
    m_blankNote->setObjectName("blankNote");
    // A row of a box and its note gives its label to no one: the box takes it as its name.
    m_blank->setAccessibleName(tr("Turn the screen off:"));
    form->addRow(tr("Turn the screen off:"), withNote(m_blank, m_blankNote));

    m_lockWhen = new QComboBox;
    m_lockWhen->setObjectName("lockWhen");
    m_lockWhen->addItem(never);
    m_lockWhen->addItem(tr("When the saver starts"));
    m_lockWhen->addItem(tr("After the saver has run"));
    // Locking after the saver has run takes at least one minute; never and at the start are chosen
    // in the combo box.
    m_lock = new MinutesBox(QT_TRANSLATE_N_NOOP("DaemonPanel", "%n minute(s)"), 1, QString());
    m_lock->setObjectName("lock");
    m_lockNote = new QLabel;
    m_lockNote->setObjectName("lockNote");
    m_lockWhen->setAccessibleName(tr("Lock the session:"));
    m_lock->setAccessibleName(tr("Lock the session after the saver has run:"));
    form->addRow(tr("Lock the session:"), withNote(m_lockWhen, m_lockNote, m_lock));

    m_battery = new QComboBox;
    m_battery->setObjectName("onBattery");
    m_battery->addItem(tr("Only turn the screen off"), QStringLiteral("blank"));
    m_battery->addItem(tr("Run the saver"), QStringLiteral("saver"));
    form->addRow(tr("On battery:"), m_battery);

    m_status = new QLabel;
    m_status->setObjectName("status");
    m_status->setWordWrap(true);
    // It shows names other programs gave: never taken as markup.
    m_status->setTextFormat(Qt::PlainText);
    form->addRow(tr("Now:"), m_status);
    m_problems = new QLabel;
    m_problems->setObjectName("problems");
    m_problems->setWordWrap(true);
    m_problems->setTextFormat(Qt::PlainText);
    form->addRow(m_problems);

    // This is checked once, here, and showStatus uses it only while the daemon is not running.
    m_localDpms = displayHasPowerManagement();
    if (QStandardPaths::findExecutable("loginctl").isEmpty())
        m_lockNote->setText(tr("Cannot lock: loginctl, which asks the desktop's locker, is not installed "
                               "(it comes with systemd)."));
    // The lock note shows only when it has something to say.
    m_lockNote->setVisible(!m_lockNote->text().isEmpty());
    // The widgets are filled before any of the connections below exist, so filling them writes
    // nothing.
    load();

    // clicked fires only for user clicks, not for setChecked, so load and setOn's revert do not
    // call setOn again.
    connect(m_on, &QCheckBox::clicked, this, &DaemonPanel::setOn);
    auto minutes = [this](QSpinBox *box, const char *key) {
        // With keyboard tracking off, a typed number is written once, when it is committed.
        connect(box, &QSpinBox::valueChanged, this, [this, key](int value) {
            write(key, qlonglong(value));
            updateEnabled();
        });
    };
    minutes(m_timeout, "timeoutMinutes");
    minutes(m_cycle, "cycleMinutes");
    minutes(m_blank, "blankMinutes");
    auto writeLock = [this] {
        const int when = m_lockWhen->currentIndex();
        // Index 0 writes "never", 1 writes "start" and 2 writes the minutes; a change to the
        // minutes box while the combo box is at 0 writes "never" again.
        write("lockMinutes", when == 0 ? QVariant("never") : when == 1 ? QVariant("start") : QVariant(qlonglong(m_lock->value())));
        updateEnabled();
    };
    connect(m_lockWhen, &QComboBox::currentIndexChanged, this, writeLock);
    connect(m_lock, &QSpinBox::valueChanged, this, writeLock);
    // Only the random button is connected: with two exclusive buttons, its toggled signal fires
    // whichever of them is chosen.
    connect(m_random, &QRadioButton::toggled, this, [this](bool random) {
        write("random", random);
        updateEnabled();
    });
    connect(m_battery, &QComboBox::currentIndexChanged, this,
            [this] { write("onBattery", m_battery->currentData().toString()); });
    connect(m_chosen, &QListWidget::itemChanged, this, [this](QListWidgetItem *changed) {
        QStringList chosen;
        for (int i = 0; i < m_chosen->count(); ++i)
            if (m_chosen->item(i)->checkState() == Qt::Checked)
                chosen << m_chosen->item(i)->text();
        // None chosen would mean all: the last one stays.
        if (chosen.isEmpty()) {
            // Re-ticking with signals blocked writes nothing and does not run this handler again.
            QSignalBlocker quiet(m_chosen);
            changed->setCheckState(Qt::Checked);
            return;
        }
        // All chosen is written as none, so that savers installed later are among them.
        write("savers", chosen.size() == m_chosen->count() ? QString() : chosen.join(", "));
    });

    // A click on a name ticks it as a click on its box does.
    m_chosen->viewport()->installEventFilter(new ClickTicks(m_chosen));

    m_refresh.setInterval(1000);
    connect(&m_refresh, &QTimer::timeout, this, &DaemonPanel::refreshStatus);
    m_refresh.start();
    refreshStatus();
}

void DaemonPanel::load()
{
    const DaemonSettings s = DaemonSettings::load(m_saverNames);
    // The blockers keep every widget set below from writing its value straight back.
    const QSignalBlocker b1(m_on), b2(m_timeout), b3(m_random), b4(m_chosen), b5(m_cycle), b6(m_blank), b7(m_lock),
        b8(m_lockWhen), b9(m_battery), b10(m_chosenSaver);
    // The system's entry leaves the session to the desktop's own saver.
    m_on->setChecked(autostartEnabled() && !(autostartDefersToDesktopSaver() && !m_desktopSaver.isEmpty()));
    m_desktopNote->setVisible(!m_desktopSaver.isEmpty() && !m_on->isChecked());
    m_timeout->setValue(shownMinutes(s.timeoutMinutes));
    m_cycle->setValue(shownMinutes(s.cycleMinutes));
    m_blank->setValue(shownMinutes(s.blankMinutes));
    // Locking at start takes precedence; otherwise a positive number of minutes selects index 2,
    // and anything else selects never.
    m_lockWhen->setCurrentIndex(s.lockAtStart ? 1 : s.lockMinutes > 0 ? 2 : 0);
    // The minutes box keeps at least one minute even when locking is never, so choosing "after"
    // starts from a valid value.
    m_lock->setValue(std::max(1, shownMinutes(s.lockMinutes)));
    m_random->setChecked(s.random);
    m_chosenSaver->setChecked(!s.random);
    m_battery->setCurrentIndex(s.saverOnBattery ? 1 : 0);
    for (int i = 0; i < m_chosen->count(); ++i) {
        QListWidgetItem *item = m_chosen->item(i);
        // An empty list of savers means all of them, so every row is ticked.
        item->setCheckState(s.savers.isEmpty() || s.savers.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }
    showChosenSaver();
    updateEnabled();
}

void DaemonPanel::showChosenSaver()
{
    const DaemonSettings s = DaemonSettings::load(m_saverNames);
    // The first installed saver stands in when none is chosen; the other wording covers the case
    // where none is installed.
    const QString saver = !s.saver.isEmpty() ? s.saver : m_saverNames.value(0);
    m_chosenSaver->setText(saver.isEmpty() ? tr("The one chosen on the Savers tab (no savers are installed)")
                                           : tr("%1, as chosen on the Savers tab").arg(saver));
}

void DaemonPanel::updateEnabled()
{
    // The list matters only when a saver is picked at random or the saver changes on a cycle.
    m_chosen->setEnabled(m_random->isChecked() || m_cycle->value() > 0);
    // The minutes box shows only for index 2, "After the saver has run".
    m_lock->setVisible(m_lockWhen->currentIndex() == 2);
}

void DaemonPanel::write(const QString &key, const QVariant &value)
{
    // On a failed save the daemon is not asked to reload; the status shows where the settings
    // could not be saved.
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
    // A connection without a bus interface counts as no daemon running.
    return bus && bus->isServiceRegistered(kDaemonService);
}

QString DaemonPanel::daemonProgram() const
{
    // The copy beside this program comes first, then PATH; the result is empty when neither is
    // found.
    const QString beside = QCoreApplication::applicationDirPath() + "/drowsel-daemon";
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable("drowsel-daemon");
}

void DaemonPanel::setOn(bool on)
{
    QString error;
    // If the entry cannot be written, the box goes back without firing clicked, and the reason is
    // shown.
    if (!setAutostartEnabled(on, &error)) {
        const QSignalBlocker quiet(m_on);
        m_on->setChecked(!on);
        m_status->setText(error);
        return;
    }
    m_desktopNote->setVisible(!m_desktopSaver.isEmpty() && !on);
    const bool running = daemonRunning();
    // Turning on starts the daemon detached, so it outlives the panel; turning off asks a running
    // daemon to exit. Turning on while it already runs, or off while it does not, does nothing
    // more.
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
    // The Savers tab may have chosen another saver since.
    showChosenSaver();
    const QStringList problems = DaemonSettings::load(m_saverNames).problems;
    m_problems->setText(problems.join('\n'));
    m_problems->setVisible(!problems.isEmpty());
    // Only one StatusDetail call is made at a time; a tick during a call refreshes only the local
    // parts above.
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
        // An error answer, such as from a daemon that quit between the two calls, shows as not
        // running. A reply that is not a JSON object gives an empty object, which reaches
        // showStatus's last state text.
        if (reply.isValid())
            showStatus(true, QJsonDocument::fromJson(reply.value().toUtf8()).object());
        else
            showStatus(false, {});
    });
}

QString DaemonPanel::idleSourceWords(const QString &source)
{
    // The checks run in order: a source naming both GNOME and idle gets the GNOME wording.
    if (source.startsWith("none"))
        return tr("this session tells no idle time, so the saver starts only when asked");
    if (source.startsWith("X11"))
        return tr("idle time from the X server");
    if (source.contains("Mutter") || source.contains("GNOME"))
        return tr("idle time from GNOME");
    if (source.contains("idle"))
        return tr("idle time from the Wayland compositor");
    // Any other source is shown as given, passed through safeText with the daemon's name length.
    return safeText(source, IdleDaemon::kNameLength);
}

void DaemonPanel::showStatus(bool running, const QJsonObject &detail)
{
    // A running daemon's report takes precedence over the check made at construction.
    const bool dpms = running ? detail.value("blankAvailable").toBool() : m_localDpms;
    m_blank->setEnabled(dpms);
    // The Wayland wording is used when DISPLAY is unset or WAYLAND_DISPLAY is set; otherwise the X
    // display lacks DPMS.
    m_blankNote->setText(dpms ? QString()
                              : qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                                    ? tr("Not available: turning the screen off is left to the Wayland desktop's "
                                         "own power settings.")
                                    : tr("Not available: this X display cannot turn its monitors off (it has no "
                                         "DPMS power management)."));
    m_blankNote->setVisible(!dpms);
    if (!running) {
        m_status->setText(tr("Not running"));
        return;
    }
    const QString state = detail.value("state").toString();
    // Names other programs gave: the daemon keeps them plain and short, and this keeps them so.
    const QString saver = safeText(detail.value("saver").toString(), IdleDaemon::kNameLength);
    QStringList inhibitors;
    for (const QJsonValue &v : detail.value("inhibitors").toArray())
        if (inhibitors.size() <= IdleDaemon::kNamesShown)
            inhibitors << safeText(v.toString(), IdleDaemon::kNameLength);
    QString text;
    // Any state not named below, including an empty one, takes the last text.
    if (state == "active")
        text = tr("Showing %1").arg(saver);
    else if (state == "starting")
        text = tr("Starting %1").arg(saver);
    else if (state == "blanked")
        text = tr("On battery: the screen is off, no saver runs");
    else if (state == "inhibited")
        text = inhibitors.isEmpty() ? tr("Held off while a window fills the screen")
                                    : tr("Held off by %1").arg(inhibitors.join(", "));
    else if (state == "inactive")
        text = tr("Waiting for the computer to be idle");
    else
        text = tr("Started, but no saver could run (see the log)");
    text += " \u00b7 " + idleSourceWords(detail.value("idleSource").toString());
    const QString lock = detail.value("lock").toString();
    if (lock == "locked")
        text += "\n" + tr("The session is locked.");
    else if (lock == "failed")
        text += "\n" + tr("No screen locker answered; the screen is not locked (%1). Turn on your desktop's "
                          "screen lock, or install a locker such as xss-lock with i3lock.")
                           .arg(safeText(detail.value("lockProblem").toString(), 200));
    else if (lock == "unconfirmed")
        text += "\n" + tr("Asked the session to lock; nothing here can confirm that it did.");
    m_status->setText(text);
}
