/*
 * Detects a desktop's own screen saver by looking for known service names on the given bus, either
 * owned now or activatable. It returns the desktop name of the first match, in table order.
 */
#include "runner/DesktopSaver.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QStringList>

QString desktopScreenSaver(const QDBusConnection &bus)
{
    static const struct {
        const char *service;
        const char *desktop;
    } kSavers[] = {
        {"org.gnome.ScreenSaver", "GNOME"},     {"org.kde.screensaver", "KDE Plasma"},
        {"org.xfce.ScreenSaver", "Xfce"},       {"org.mate.ScreenSaver", "MATE"},
        {"org.cinnamon.ScreenSaver", "Cinnamon"},
    };
    // A bus that is not connected gives an empty result.
    QDBusConnectionInterface *names = bus.isConnected() ? bus.interface() : nullptr;
    if (!names)
        return QString();
    // The activatable names are asked for once. If that call fails, only owned names are checked.
    const QDBusReply<QStringList> activatable = names->activatableServiceNames();
    for (const auto &saver : kSavers) {
        const QString service = QString::fromLatin1(saver.service);
        if (names->isServiceRegistered(service) || (activatable.isValid() && activatable.value().contains(service)))
            return QString::fromLatin1(saver.desktop);
    }
    return QString();
}
