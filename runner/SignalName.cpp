/*
 * Describes how a child ended for a user: a signal's number with strsignal's text, its first
 * letter lowered, and the last line of the child's standard error that holds anything.
 */
#include "runner/SignalName.h"

#include <QList>

#include <cstring>

QString signalName(int signal)
{
    const char *name = strsignal(signal);
    const QString words = name ? QString::fromLocal8Bit(name) : QString();
    if (words.isEmpty())
        return QString("signal %1").arg(signal);
    return QString("signal %1: %2").arg(signal).arg(words.left(1).toLower() + words.mid(1));
}

QString lastLineOf(const QByteArray &errors)
{
    const QList<QByteArray> lines = errors.split('\n');
    // Walks back from the end, skipping lines that are empty or only whitespace.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = QString::fromLocal8Bit(*it).trimmed();
        if (!line.isEmpty())
            return line;
    }
    return QString();
}
