#include "runner/DaemonSettings.h"

#include "platform/UserDefaults.h"

#include <QMetaType>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// How a value reads in a message: texts quoted, as they stand in the file, on one line and cut short.
QString shown(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        QString text;
        for (QChar c : v.toString())
            text += c == '\n' ? QStringLiteral("\\n") : c.isPrint() || c == ' ' ? QString(c) : QStringLiteral("?");
        if (text.size() > 40)
            text = text.left(39) + QChar(0x2026);
        return '"' + text + '"';
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? "true" : "false";
    return v.toString();
}

QString shownMinutes(double minutes)
{
    return minutes == 0 ? QStringLiteral("never") : QString::number(minutes);
}

// Edit distance, for suggesting the name a typing slip was meant to be.
int distance(const QString &a, const QString &b)
{
    std::vector<int> row(size_t(b.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (int i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int above = row[size_t(j)];
            const bool same = a[i - 1].toCaseFolded() == b[j - 1].toCaseFolded();
            row[size_t(j)] = std::min({above + 1, row[size_t(j) - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

QString closest(const QString &name, const QStringList &installed)
{
    QString best;
    int bestDistance = std::max(1, std::min(2, int(name.size()) / 3));
    for (const QString &candidate : installed) {
        const int d = distance(name, candidate);
        if (d <= bestDistance && (best.isEmpty() || d < bestDistance)) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

QString noSuchSaver(const QString &name, const QStringList &installed)
{
    const QString near = closest(name, installed);
    return QString("no saver is named %1%2").arg(shown(name), near.isEmpty() ? QString() : " (did you mean \"" + near + "\"?)");
}

// The installed name that `name` means (letter case aside), or an empty text.
QString installedName(const QString &name, const QStringList &installed)
{
    for (const QString &candidate : installed)
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    return QString();
}

void readMinutes(const QVariantMap &values, const char *key, double *minutes, QStringList *problems)
{
    const auto at = values.constFind(key);
    if (at == values.cend())
        return;
    const QVariant &v = *at;
    const QString fallback = QString("using %1").arg(shownMinutes(*minutes));
    double read = NAN;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        read = v.toDouble();
        break;
    case QMetaType::QString: {
        const QString text = v.toString().trimmed();
        if (text.compare("never", Qt::CaseInsensitive) == 0) {
            read = 0;
        } else {
            bool ok = false;
            read = text.toDouble(&ok);
            if (!ok)
                read = NAN;
        }
        break;
    }
    default:
        break;
    }
    if (std::isnan(read)) {
        *problems << QString("%1: %2 is not a number of minutes or \"never\"; %3").arg(key, shown(v), fallback);
    } else if (read < 0) {
        *problems << QString("%1: %2 is negative (0 or \"never\" means never); %3").arg(key, shown(v), fallback);
    } else if (read > DaemonSettings::kMaxMinutes) {
        *problems << QString("%1: %2 is more than a day (%3 minutes); %4")
                         .arg(key, shown(v), QString::number(DaemonSettings::kMaxMinutes), fallback);
    } else {
        *minutes = read;
    }
}

} // namespace

DaemonSettings DaemonSettings::fromValues(const QVariantMap &values, const QStringList &installed)
{
    DaemonSettings s;
    readMinutes(values, "timeoutMinutes", &s.timeoutMinutes, &s.problems);

    const QVariant saver = values.value("saver");
    if (saver.isValid()) {
        const QString name = saver.toString().trimmed();
        if (saver.typeId() != QMetaType::QString)
            s.problems << QString("saver: %1 is not a saver's name; using the runner's choice").arg(shown(saver));
        else if (name.compare("random", Qt::CaseInsensitive) == 0)
            s.saver = "random";
        else if (name.compare("random-per-output", Qt::CaseInsensitive) == 0)
            s.saver = "random-per-output";
        else if (!name.isEmpty() && !installed.isEmpty() && installedName(name, installed).isEmpty())
            s.problems << QString("saver: %1; using the runner's choice").arg(noSuchSaver(name, installed));
        else
            s.saver = installed.isEmpty() ? name : installedName(name, installed);
    }

    // A comma list: the preferences file holds plain values only. A list given another way is taken too.
    const QVariant savers = values.value("savers");
    QStringList names;
    if (savers.typeId() == QMetaType::QString)
        names = savers.toString().split(',', Qt::SkipEmptyParts);
    else if (savers.canConvert<QStringList>() && savers.typeId() != QMetaType::Bool && !savers.toStringList().isEmpty())
        names = savers.toStringList();
    else if (savers.isValid())
        s.problems << QString("savers: %1 is not a list of saver names separated by commas; using all").arg(shown(savers));
    for (QString name : names) {
        name = name.trimmed();
        if (name.isEmpty())
            continue;
        const QString found = installed.isEmpty() ? name : installedName(name, installed);
        if (found.isEmpty())
            s.problems << QString("savers: %1; it is left out").arg(noSuchSaver(name, installed));
        else if (!s.savers.contains(found))
            s.savers << found;
    }

    readMinutes(values, "cycleMinutes", &s.cycleMinutes, &s.problems);
    readMinutes(values, "blankMinutes", &s.blankMinutes, &s.problems);
    readMinutes(values, "lockMinutes", &s.lockMinutes, &s.problems);
    return s;
}

DaemonSettings DaemonSettings::load(const QStringList &installed)
{
    UserDefaults &d = UserDefaults::forDomain(kDomain);
    QVariantMap values;
    for (const char *key : {"timeoutMinutes", "saver", "savers", "cycleMinutes", "blankMinutes", "lockMinutes"}) {
        const QVariant v = d.objectForKey(key);
        if (v.isValid())
            values.insert(key, v);
    }
    return fromValues(values, installed);
}

QString DaemonSettings::filePath()
{
    return UserDefaults::forDomain(kDomain).filePath();
}

QVariantMap DaemonSettings::toValues() const
{
    return {{"timeoutMinutes", timeoutMinutes}, {"saver", saver},           {"savers", savers.join(", ")},
            {"cycleMinutes", cycleMinutes},     {"blankMinutes", blankMinutes}, {"lockMinutes", lockMinutes}};
}

QStringList DaemonSettings::pool(const QStringList &installed) const
{
    QStringList chosen;
    for (const QString &name : savers)
        if (installed.contains(name))
            chosen << name;
    return chosen.isEmpty() ? installed : chosen;
}
