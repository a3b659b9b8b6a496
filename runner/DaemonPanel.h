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
class QSpinBox;

// The daemon's settings and state for this user: on/off, start after, saver choice, blank, lock, and what the
// running daemon is doing now. Changes are written to the daemon's preferences at once (the daemon reloads them).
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
    QComboBox *m_saver = nullptr;
    QListWidget *m_chosen = nullptr;
    QSpinBox *m_cycle = nullptr;
    QSpinBox *m_blank = nullptr;
    QLabel *m_blankNote = nullptr;
    QSpinBox *m_lock = nullptr;
    QLabel *m_lockNote = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_problems = nullptr;
    QTimer m_refresh;
    bool m_localDpms = false;
    bool m_asking = false;
};
