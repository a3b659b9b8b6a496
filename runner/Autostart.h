#pragma once

#include <QString>

// Whether drowsel-daemon starts with this user's session: a user entry in $XDG_CONFIG_HOME/autostart
// (~/.config when unset) overrides the system's (in $XDG_CONFIG_DIRS, /etc/xdg when unset). Off is an entry
// with Hidden=true: removing the user's entry would let the system's start the daemon again.
QString autostartPath();
bool autostartEnabled();
// Whether the entry in effect starts the daemon only where the desktop runs no saver of its own (the system's
// entry does; the user's, written when the user turns Drowsel on, does not).
bool autostartDefersToDesktopSaver();
// Writes the user's entry; false, with the reason in `error`, when it cannot be written.
bool setAutostartEnabled(bool on, QString *error = nullptr);
