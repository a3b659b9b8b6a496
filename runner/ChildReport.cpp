/*
 * Turns how a child ended into words for a user: a signal number with the system's description,
 * its first letter lowered, and the last line the child wrote that says something.
 */
#include "runner/ChildReport.h"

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

QString childSaid(const QByteArray &errors, const QString &saver)
{
    const QList<QByteArray> lines = errors.split('\n');
    QString said;
    // Scans from the end and stops at the first line that is not blank once trimmed, so "x:
    // bad\n\n" gives "x: bad".
    for (auto it = lines.crbegin(); it != lines.crend() && said.isEmpty(); ++it)
        said = QString::fromLocal8Bit(*it).trimmed();
    // The prefixes are removed in order, so with saver foo, "drowsel: foo: bad" gives "bad".
    for (const QString &prefix : {QString("drowsel: "), saver + ": "})
        if (said.startsWith(prefix))
            said = said.mid(prefix.size());
    return said;
}
