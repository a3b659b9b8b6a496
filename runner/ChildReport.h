#pragma once

#include <QByteArray>
#include <QString>

// How a child that ended by a signal is described to a user: "signal 11: segmentation fault".
QString signalName(int signal);
// What a `drowsel` child said last on its standard error about `saver`: its last line that says something,
// without the program's name and the saver's that begin it.
QString childSaid(const QByteArray &errors, const QString &saver);
