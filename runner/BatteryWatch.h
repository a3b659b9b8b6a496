#pragma once

#include <QDBusConnection>
#include <QObject>

// Whether the machine runs on battery, as UPower says on the system bus (its `OnBattery` property), kept up
// to date from its change signals. Without UPower the machine counts as on mains power.
class BatteryWatch : public QObject {
    Q_OBJECT
public:
    explicit BatteryWatch(const QDBusConnection &system, QObject *parent = nullptr);
    bool onBattery() const { return m_onBattery; }

private slots:
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

private:
    void ask();

    QDBusConnection m_bus;
    bool m_onBattery = false;
};
