#pragma once

#include "platform/PlatformExport.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <sys/types.h>

#include <utility>
#include <vector>

// One preferences domain (such as "org.drowsel.Engine"), shared by everything in the process that asks
// for it. Lookups go through four layers: overlays (the pending values of each open preferences sheet),
// volatile arguments (this run only), the values saved in the domain's file, and the registered defaults.
// Values keep their type: bool, qlonglong, double or QString.
class DROWSEL_PLATFORM_API UserDefaults {
public:
    static UserDefaults &forDomain(const QString &domain);
    // A saver's domain: "org.drowsel." followed by its progclass.
    static QString saverDomain(const QString &progclass);
    // The progclass a saver's domain was made from; an empty text for other domains.
    static QString progclassOfDomain(const QString &domain);
    // $XDG_CONFIG_HOME/drowsel, or ~/.config/drowsel when that is unset.
    static QString configDirectory();

    const QString &domain() const { return m_domain; }
    const QString &filePath() const { return m_path; }

    void registerDefaults(const QVariantMap &defaults);
    QVariantMap registeredDefaults() const { return m_registered; }

    void setArgument(const QString &key, const QVariant &value);
    void clearArguments();
    // The value of the argument layer alone (invalid when it has none), and its removal.
    QVariant argumentForKey(const QString &key) const { return m_arguments.value(key); }
    void removeArgument(const QString &key) { m_arguments.remove(key); }

    // One overlay per owner, over the arguments: the owner that set a value last wins, and removing an
    // owner's overlay shows again whatever lies under it, whatever other owners did meanwhile. An invalid
    // value removes the owner's key.
    void setOverlayValue(const void *owner, const QString &key, const QVariant &value);
    void removeOverlay(const void *owner);

    // The effective value, or an invalid QVariant when no layer has the key. A change that another
    // process saved is seen within a millisecond; this process's own saves are seen at once.
    QVariant objectForKey(const QString &key);
    // Why the domain's file, which exists, could not be used at all (unreadable, not a plain file, not valid
    // JSON); empty otherwise.
    QString fileProblem();
    // Whether a file that cannot be used is said in the log here (the default), or left to the caller, which
    // says it in its own words with what it does instead (fileProblem()).
    void setReportsFileProblems(bool reports) { m_reportsFileProblems = reports; }
    // The value saved in the file, if any.
    QVariant persistentObjectForKey(const QString &key);

    // Change saved values and write the file at once. An invalid QVariant removes the key. Saves of
    // different processes follow one another (a lock beside the file), each on top of what the last
    // one wrote. False, with a line in the platform log, when nothing was written: a value that would
    // not read back exactly (NaN, infinities, unpaired surrogates, other types), a file that exists but
    // cannot be read (it is left as it is), or a failed write.
    bool setObject(const QString &key, const QVariant &value);
    bool setObjects(const QVariantMap &changes);
    bool removeObject(const QString &key) { return setObject(key, QVariant()); }

private:
    UserDefaults(const QString &domain, const QString &path);
    void refreshIfChanged(bool force = false);
    void load();
    QString programName() const;

    struct FileStamp {
        bool exists = false;
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = 0;
        long long mtimeNs = 0;
        bool operator==(const FileStamp &o) const
        {
            return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size && mtimeNs == o.mtimeNs;
        }
    };
    FileStamp stamp() const;

    QString m_domain;
    QString m_path;
    QByteArray m_nativePath;
    // Overlays, the most recently set last.
    std::vector<std::pair<const void *, QVariantMap>> m_overlays;
    QVariantMap m_arguments;
    QVariantMap m_saved;
    QVariantMap m_registered;
    FileStamp m_stamp;
    long long m_lastCheckNs = 0;
    bool m_loaded = false;
    bool m_corrupt = false; // kept aside before the next save: unparsable, or entries were left out
    bool m_unreadable = false;
    QString m_readError;
    QString m_fileProblem;
    bool m_reportsFileProblems = true;
};
