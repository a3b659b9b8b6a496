#pragma once

#include <QDBusConnection>
#include <QString>

// The desktop's own screen saver, if it runs one: its name on the session bus, owned or activatable, tells.
// Returns the desktop's name ("GNOME", "KDE Plasma", "Xfce", "MATE", "Cinnamon"), or empty when there is none.
QString desktopScreenSaver(const QDBusConnection &bus);
