#pragma once

#include <QByteArray>
#include <QString>

// How a child that ended by a signal is described to a user: "signal 11: segmentation fault".
QString signalName(int signal);
// The last line that says something in what a child wrote to its standard error.
QString lastLineOf(const QByteArray &errors);
