#pragma once

#include <QString>
#include <QStringList>

// Where savers are looked for, in order: $DROWSEL_SAVER_PATH (a colon list), the bundles next to the
// program (a build tree's savers/, an install tree's lib/drowsel/savers), $XDG_DATA_HOME/drowsel/savers,
// /usr/local/lib/drowsel/savers and /usr/lib/drowsel/savers.
class SaverLocator {
public:
    explicit SaverLocator(const QString &programDir);

    const QStringList &searchPath() const { return m_searchPath; }
    // Names of the savers found, the first of each name only, sorted.
    QStringList saverNames() const;
    // The bundle of the saver of that name (letter case ignored), or an empty string.
    QString find(const QString &name) const;

private:
    QStringList m_searchPath;
};
