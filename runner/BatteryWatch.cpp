/*
 * Tracks UPower's OnBattery property over the system bus. Construction subscribes to its
 * PropertiesChanged signal and then asks for the current value asynchronously. A signal carrying
 * the value sets it; one that only invalidates it asks again. The value stays false until the
 * first answer, and for good on a disconnected bus.
 */
#include "runner/BatteryWatch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

constexpr const char *kService = "org.freedesktop.UPower";
constexpr const char *kPath = "/org/freedesktop/UPower";

} // namespace

BatteryWatch::BatteryWatch(const QDBusConnection &system, QObject *parent) : QObject(parent), m_bus(system)
{
    // Without a bus nothing is subscribed or asked, so onBattery stays false.
    if (!m_bus.isConnected())
        return;
    m_bus.connect(kService, kPath, "org.freedesktop.DBus.Properties", "PropertiesChanged", this,
                SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    ask();
}

void BatteryWatch::ask()
{
    QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, "org.freedesktop.DBus.Properties", "Get");
    get << QString(kService) << QString("OnBattery");
    // The watcher is parented to this object and deletes itself once its answer has been handled.
    auto *answer = new QDBusPendingCallWatcher(m_bus.asyncCall(get), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *answer) {
        QDBusPendingReply<QDBusVariant> reply = *answer;
        answer->deleteLater();
        // A machine without UPower answers with an error: mains power.
        m_onBattery = reply.isValid() && reply.value().variant().toBool();
    });
}

void BatteryWatch::propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated)
{
    // Change signals of other interfaces on the same object are ignored.
    if (interface != kService)
        return;
    if (changed.contains("OnBattery"))
        m_onBattery = changed.value("OnBattery").toBool();
    else if (invalidated.contains("OnBattery"))
        ask();
}
