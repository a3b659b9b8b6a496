/*
 * Reads the daemon's preference values into a checked DaemonSettings and turns one back into plain
 * values. fromValues reads each key through small helpers: readMinutes for times, and savedSaver
 * with installedName for saver names, where closest and distance offer a near name for a typing
 * slip. Every refused value adds one line to `problems` and leaves that field at its default. load
 * first gathers the daemon domain's keys, the Savers tab's choice and the runner's last saver into
 * one map, then hands it to fromValues, so the checking works on a map alone. moveOlderChoice
 * rewrites an older file's own `saver` key into the Savers tab's key.
 */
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
    // A newline shows as \n and any other character that cannot be printed shows as ?, so a
    // problem line stays on one line. More than 40 characters are cut to 39 plus an ellipsis: a
    // 50-character text shows as its first 39 characters and "…", in quotes.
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
    // 0 minutes means never in these settings, so messages say "never" rather than 0.
    return minutes == 0 ? QStringLiteral("never") : QString::number(minutes);
}

// Edit distance, for suggesting the name a typing slip was meant to be.
int distance(const QString &a, const QString &b)
{
    // Edit distance kept in one row: row[j] holds the distance from the first i characters of `a`
    // to the first j of `b`. `diagonal` saves the previous row's row[j-1] before it is
    // overwritten.
    std::vector<int> row(size_t(b.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (int i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int above = row[size_t(j)];
            // Letters compare case-folded, so "Abc" against "abd" gives 1.
            const bool same = a[i - 1].toCaseFolded() == b[j - 1].toCaseFolded();
            // The cheapest of a deletion, an insertion, or a substitution (free when the letters
            // match).
            row[size_t(j)] = std::min({above + 1, row[size_t(j) - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

QString closest(const QString &name, const QStringList &installed)
{
    QString best;
    // The allowed distance is a third of the name's length, held between 1 and 2: a 2-letter name
    // allows 1 (2/3 is 0, raised to 1), and a 9-letter name allows 2 (9/3 is 3, cut to 2).
    int bestDistance = std::max(1, std::min(2, int(name.size()) / 3));
    for (const QString &candidate : installed) {
        const int d = distance(name, candidate);
        // The first candidate within the limit is taken, and a later one replaces it only when
        // strictly nearer, so among equal distances the earliest installed name wins.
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
    // The "did you mean" part is left out when no installed name is near enough.
    return QString("no saver is named %1%2").arg(shown(name), near.isEmpty() ? QString() : " (did you mean \"" + near + "\"?)");
}

// The installed name that `name` means (letter case aside), or an empty text.
QString installedName(const QString &name, const QStringList &installed)
{
    // Returns the first case-insensitive match, spelled as it is installed.
    for (const QString &candidate : installed)
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    return QString();
}

void readMinutes(const QVariantMap &values, const char *key, double *minutes, QStringList *problems)
{
    const auto at = values.constFind(key);
    // An absent key leaves *minutes at its default and adds no problem.
    if (at == values.cend())
        return;
    const QVariant &v = *at;
    // The fallback text is built before anything changes, so it names the value that will stay.
    const QString fallback = QString("using %1").arg(shownMinutes(*minutes));
    double read = NAN;
    // Only numbers and strings are read. Any other type, such as a bool or a list, leaves NaN and
    // is reported. A string is trimmed, "never" (any case) is 0, and anything else must parse as a
    // decimal: "10" gives 10, while "ten" gives NaN.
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
    // Three checks run in order: not a number, negative, then above kMaxMinutes (1440). Only a
    // value that passes all three replaces *minutes. For example, "2000" is reported as more than
    // a day, and the default stays.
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

// The saver a key names, when it names an installed one (any name while none are known).
QString savedSaver(const QVariantMap &values, const char *key, const QStringList &installed, const QString &fallback,
                   QStringList *problems)
{
    const QVariant v = values.value(key);
    // An absent key gives an empty name and no problem, which callers read as nothing chosen.
    if (!v.isValid())
        return QString();
    const QString name = v.toString().trimmed();
    if (v.typeId() != QMetaType::QString) {
        *problems << QString("%1: %2 is not a saver's name; using %3").arg(key, shown(v), fallback);
        return QString();
    }
    // An empty name passes through as empty. While no savers are installed, any name is taken
    // unchecked.
    if (name.isEmpty() || installed.isEmpty())
        return name;
    const QString found = installedName(name, installed);
    // An unknown name comes back empty, which means the first installed saver, as the problem line
    // says.
    if (found.isEmpty())
        *problems << QString("%1: %2; using %3").arg(key, noSuchSaver(name, installed), fallback);
    return found;
}

} // namespace

DaemonSettings DaemonSettings::fromValues(const QVariantMap &values, const QStringList &installed)
{
    DaemonSettings s;
    readMinutes(values, "timeoutMinutes", &s.timeoutMinutes, &s.problems);

    // One choice: the Savers tab's. An older file's own `saver` counts only while that tab has chosen nothing.
    const QString first = installed.isEmpty() ? QStringLiteral("the first saver") : '"' + installed.first() + '"';
    // The Savers tab's choice comes first.
    s.saver = savedSaver(values, kChoiceKey, installed, first, &s.problems);
    const QVariant older = values.value("saver");
    // An older `saver` of "random" (any case) is a mode, not a name, so it is never looked up as a
    // saver.
    const bool olderRandom = older.typeId() == QMetaType::QString
                             && older.toString().trimmed().compare("random", Qt::CaseInsensitive) == 0;
    // The older `saver` counts only when the Savers tab's key is absent altogether, not merely
    // unusable.
    if (s.saver.isEmpty() && !values.contains(kChoiceKey) && !olderRandom)
        s.saver = savedSaver(values, "saver", installed, first, &s.problems);
    // The runner's last saver is used only when neither key exists at all. An older `saver` of
    // "random" therefore also keeps it out.
    if (s.saver.isEmpty() && !values.contains(kChoiceKey) && !values.contains("saver"))
        s.saver = savedSaver(values, "runnerSaver", installed, first, &s.problems);

    const QVariant random = values.value("random");
    if (random.isValid() && random.typeId() != QMetaType::Bool)
        s.problems << QString("random: %1 is not true or false; using false").arg(shown(random));
    // A bool `random` decides. In every other case, olderRandom decides.
    s.random = random.typeId() == QMetaType::Bool ? random.toBool() : olderRandom;

    const QVariant perOutput = values.value("randomPerOutput");
    if (perOutput.isValid() && perOutput.typeId() != QMetaType::Bool)
        s.problems << QString("randomPerOutput: %1 is not true or false; using false").arg(shown(perOutput));
    // Only a bool true turns on perOutput. An absent key or any other type leaves it off.
    s.perOutput = perOutput.typeId() == QMetaType::Bool && perOutput.toBool();

    // A comma list: the preferences file holds plain values only. A list given another way is taken too.
    const QVariant savers = values.value("savers");
    QStringList names;
    // A string is split on commas. Another value is taken when it converts to a non-empty string
    // list; a bool is refused here even though it may convert.
    if (savers.typeId() == QMetaType::QString)
        names = savers.toString().split(',', Qt::SkipEmptyParts);
    else if (savers.canConvert<QStringList>() && savers.typeId() != QMetaType::Bool && !savers.toStringList().isEmpty())
        names = savers.toStringList();
    else if (savers.isValid())
        s.problems << QString("savers: %1 is not a list of saver names separated by commas; using all").arg(shown(savers));
    // Each name is trimmed and matched without regard to case. An unknown name is left out with a
    // problem, and a repeated one is kept once, in first-seen order. With installed ["ABC"], the
    // list "Abc, abc" gives ["ABC"].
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
    const QVariant lock = values.value("lockMinutes");
    // "start" (any case) sets lockAtStart. readMinutes is then skipped, so "start" is not reported
    // as a non-number, and lockMinutes keeps its default of 0.
    s.lockAtStart = lock.typeId() == QMetaType::QString && lock.toString().trimmed().compare("start", Qt::CaseInsensitive) == 0;
    if (!s.lockAtStart)
        readMinutes(values, "lockMinutes", &s.lockMinutes, &s.problems);

    const QVariant battery = values.value("onBattery");
    if (battery.isValid()) {
        // Only the strings "saver" or "blank" are accepted (trimmed, any case). Anything else is
        // reported, and saverOnBattery keeps false, which means blank.
        const QString what = battery.toString().trimmed().toLower();
        if (battery.typeId() == QMetaType::QString && (what == "saver" || what == "blank"))
            s.saverOnBattery = what == "saver";
        else
            s.problems << QString("onBattery: %1 is neither \"saver\" nor \"blank\"; using \"blank\"").arg(shown(battery));
    }
    return s;
}

DaemonSettings DaemonSettings::load(const QStringList &installed)
{
    UserDefaults &d = UserDefaults::forDomain(kDomain);
    QVariantMap values;
    // A key is copied only when the daemon's domain gives a valid value. An absent key stays out
    // of the map, so fromValues keeps that default.
    for (const char *key : {"timeoutMinutes", "saver", "random", "savers", "cycleMinutes", "blankMinutes", "lockMinutes",
                            "onBattery"}) {
        const QVariant v = d.objectForKey(key);
        if (v.isValid())
            values.insert(key, v);
    }
    const QVariant chosen = UserDefaults::forDomain(kChoiceDomain).objectForKey(kChoiceKey);
    if (chosen.isValid())
        values.insert(kChoiceKey, chosen);
    // Before the Savers tab chose, the runner's last saver was the one.
    const QVariant runner = UserDefaults::forDomain("org.drowsel.runner").objectForKey("selectedSaverName");
    // It is stored as "runnerSaver", which fromValues reads only as the last fallback.
    if (runner.isValid())
        values.insert("runnerSaver", runner);
    DaemonSettings s = fromValues(values, installed);
    // fileProblem comes from the daemon's domain alone.
    s.fileProblem = d.fileProblem();
    return s;
}

QString DaemonSettings::filePath()
{
    return UserDefaults::forDomain(kDomain).filePath();
}

void DaemonSettings::moveOlderChoice()
{
    UserDefaults &daemon = UserDefaults::forDomain(kDomain);
    const QVariant older = daemon.persistentObjectForKey("saver");
    if (!older.isValid())
        return;
    UserDefaults &choice = UserDefaults::forDomain(kChoiceDomain);
    const QString name = older.toString().trimmed();
    const bool random = name.compare("random", Qt::CaseInsensitive) == 0;
    // "random" becomes the daemon's `random` unless one is stored already. A name goes to the
    // Savers tab's key unless that tab has a stored choice. An empty name goes nowhere.
    if (random && !daemon.persistentObjectForKey("random").isValid())
        daemon.setObject("random", true);
    else if (!random && !name.isEmpty() && !choice.persistentObjectForKey(kChoiceKey).isValid())
        choice.setObject(kChoiceKey, name);
    // The older key is removed in every case, so a second call finds nothing and changes nothing.
    daemon.removeObject("saver");
}

QVariantMap DaemonSettings::toValues() const
{
    // `savers` is joined with ", ", which fromValues splits and trims back into the same names.
    // lockAtStart is written as "start" in place of a number.
    return {{"timeoutMinutes", timeoutMinutes},
            {"saver", saver},
            {"random", random},
            {"savers", savers.join(", ")},
            {"cycleMinutes", cycleMinutes},
            {"blankMinutes", blankMinutes},
            {"lockMinutes", lockAtStart ? QVariant("start") : QVariant(lockMinutes)},
            {"onBattery", saverOnBattery ? "saver" : "blank"}};
}

// Names that are not installed are skipped; if none remain, the whole installed list is used. With
// savers ["A", "Gone"] and installed ["A", "B"], the result is ["A"]. With savers ["Gone"], it is
// ["A", "B"]. The comparison is case-sensitive, so it relies on fromValues having stored installed
// spellings.
QStringList DaemonSettings::pool(const QStringList &installed) const
{
    QStringList chosen;
    for (const QString &name : savers)
        if (installed.contains(name))
            chosen << name;
    return chosen.isEmpty() ? installed : chosen;
}
