#pragma once

#include <QDBusConnection>
#include <QJsonObject>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QSpinBox;

// The daemon's settings and state for this user: on/off, start after, which saver (the one chosen on the Savers
// tab, or one at random), blank, lock, on battery, and what the running daemon is doing now. Changes are written
// to the daemon's preferences at once (the daemon reloads them).
class DaemonPanel : public QWidget {
    Q_OBJECT
public:
    // `bus` is where the daemon is reached: the session bus, or another connection to it.
    explicit DaemonPanel(const QStringList &saverNames, QWidget *parent = nullptr,
                         const QDBusConnection &bus = QDBusConnection::sessionBus());

private:
    // Shows the stored settings without writing anything back.
    void load();
    void write(const QString &key, const QVariant &value);
    void setOn(bool on);
    void refreshStatus();
    void showStatus(bool running, const QJsonObject &detail);
    void updateEnabled();
    // The Savers tab's choice, as it stands now.
    void showChosenSaver();
    // Where the idle time comes from, in words a user knows.
    static QString idleSourceWords(const QString &source);
    // drowsel-daemon beside this program, else the one on PATH.
    QString daemonProgram() const;
    bool daemonRunning() const;

    QStringList m_saverNames;
    QDBusConnection m_bus;
    // The desktop that runs a screen saver of its own here (empty: none).
    QString m_desktopSaver;
    QCheckBox *m_on = nullptr;
    QLabel *m_desktopNote = nullptr;
    QSpinBox *m_timeout = nullptr;
    QRadioButton *m_chosenSaver = nullptr;
    QRadioButton *m_random = nullptr;
    QListWidget *m_chosen = nullptr;
    QSpinBox *m_cycle = nullptr;
    QSpinBox *m_blank = nullptr;
    QLabel *m_blankNote = nullptr;
    QComboBox *m_lockWhen = nullptr;
    QSpinBox *m_lock = nullptr;
    QLabel *m_lockNote = nullptr;
    QComboBox *m_battery = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_problems = nullptr;
    QTimer m_refresh;
    bool m_localDpms = false;
    bool m_asking = false;
};
