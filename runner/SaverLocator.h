#pragma once

#include <QString>
#include <QStringList>

// Where savers are looked for, in order: $DROWSEL_SAVER_PATH (a colon list), the program's own savers
// (a build tree's savers/, an install tree's lib/drowsel/savers), the folder holding the program,
// $XDG_DATA_HOME/drowsel/savers (~/.local/share when unset), /usr/local/lib/drowsel/savers and
// /usr/lib/drowsel/savers.
class SaverLocator {
public:
    explicit SaverLocator(const QString &programDir);

    const QStringList &searchPath() const { return m_searchPath; }
    // Names of the savers found, the first of each name only, sorted.
    QStringList saverNames() const;
    // The bundle of the saver of that name (letter case ignored), or an empty string.
    QString find(const QString &name) const;
    // The first folder of the search path that holds a ".saver" entry (any letter case), with the names
    // of its entries; an empty folder when none does.
    struct Folder {
        QString dir;
        QStringList names;
    };
    Folder firstFolderWithSavers() const;
    // The names (without ".saver") of one folder's ".saver" entries, sorted; none when it cannot be read.
    static QStringList saverNamesInDir(const QString &dir);
    // The path with the home folder written as "~".
    static QString abbreviatedPath(const QString &path);

private:
    QStringList m_searchPath;
};
