/*
 * Finds saver bundles, folders named NAME.saver that hold Contents/Info.json, along a search path
 * built once in the constructor. DROWSEL_SAVER_PATH entries come first, then folders beside the
 * program, the user's data folder and the system ones, with duplicates dropped. Earlier folders
 * win: saverNames keeps the first spelling seen for each case-insensitive name, and find returns
 * the first match.
 */
#include "runner/SaverLocator.h"

#include <QDir>
#include <QFileInfo>

#include <map>

SaverLocator::SaverLocator(const QString &programDir)
{
    // Entries keep their order; empty ones from doubled or trailing colons are skipped.
    for (const QString &dir : QString::fromLocal8Bit(qgetenv("DROWSEL_SAVER_PATH")).split(':', Qt::SkipEmptyParts))
        m_searchPath << dir;
    m_searchPath << QDir::cleanPath(programDir + "/../savers") << QDir::cleanPath(programDir + "/../lib/drowsel/savers")
                 << QDir::cleanPath(programDir);
    QString dataHome = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    // A relative or unset XDG_DATA_HOME gives way to ~/.local/share.
    if (!dataHome.startsWith('/'))
        dataHome = QDir::homePath() + "/.local/share";
    m_searchPath << dataHome + "/drowsel/savers" << "/usr/local/lib/drowsel/savers" << "/usr/lib/drowsel/savers";
    // removeDuplicates keeps the first occurrence, so a folder keeps its earliest place in the
    // search order.
    m_searchPath.removeDuplicates();
}

QStringList SaverLocator::saverNames() const
{
    std::map<QString, QString> byKey;
    for (const QString &dir : m_searchPath) {
        const QStringList entries = QDir(dir).entryList({"*.saver"}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &entry : entries) {
            if (!QFileInfo::exists(dir + "/" + entry + "/Contents/Info.json"))
                continue;
            QString name = QFileInfo(entry).completeBaseName();
            // emplace does not overwrite, so "Engine" in an earlier folder wins over "engine" in a
            // later one; the map also sorts the result by lower-cased name.
            byKey.emplace(name.toLower(), name);
        }
    }
    QStringList names;
    for (auto &[key, name] : byKey)
        names << name;
    return names;
}

QString SaverLocator::find(const QString &name) const
{
    for (const QString &dir : m_searchPath) {
        const QStringList entries = QDir(dir).entryList({"*.saver"}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &entry : entries)
            if (QFileInfo(entry).completeBaseName().compare(name, Qt::CaseInsensitive) == 0
                && QFileInfo::exists(dir + "/" + entry + "/Contents/Info.json"))
                return QDir::cleanPath(dir + "/" + entry);
    }
    return QString();
}

QStringList SaverLocator::saverNamesInDir(const QString &dir)
{
    QStringList names;
    // Unlike saverNames, any entry with a .saver suffix in any case counts, file or folder,
    // whether or not it holds Info.json.
    const QStringList entries = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        QFileInfo info(entry);
        // A bare ".saver" has an empty base name and is skipped.
        if (info.suffix().compare("saver", Qt::CaseInsensitive) == 0 && !info.completeBaseName().isEmpty())
            names << info.completeBaseName();
    }
    return names;
}

SaverLocator::Folder SaverLocator::firstFolderWithSavers() const
{
    for (const QString &dir : m_searchPath) {
        QStringList names = saverNamesInDir(dir);
        if (!names.isEmpty())
            return {dir, names};
    }
    return {};
}

QString SaverLocator::abbreviatedPath(const QString &path)
{
    const QString home = QDir::homePath();
    // A home of "/" is never shortened, and the "/" check stops a home of /home/u from matching
    // /home/user.
    if (home.size() > 1 && (path == home || path.startsWith(home + "/")))
        return "~" + path.mid(home.size());
    return path;
}
