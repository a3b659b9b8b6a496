/*
 * Runs one preferences domain backed by a .json file in the config directory; forDomain() keeps
 * one instance per domain for the life of the process. Lookups check overlays, then arguments,
 * then the saved file, then registered defaults; the saved layer is refreshed lazily by comparing
 * a stat-based stamp (device, inode, size, nanosecond mtime) at most once a millisecond, and
 * load() turns the read result into values, corrupt and unreadable flags and a problem text. Saves
 * check every change, take the file lock, reload by force, set a corrupt file aside, merge the
 * changes into the freshly read values and write the whole file atomically.
 */
#include "platform/UserDefaults.h"

#include "platform/PlatformLog.h"
#include "platform/PreferencesFile.h"
#include "platform/ResourceValue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <time.h>

namespace {
// One millisecond in nanoseconds: the least time between two stat() calls in refreshIfChanged().
constexpr long long kCheckIntervalNs = 1000000;

// A value as it reads back from the file: integers as qlonglong (qulonglong above its range), floats as
// double, so that this process sees the same types as one that reads the file.
QVariant storedForm(const QVariant &v)
{
    switch (valueKind(v)) {
    case ValueKind::Integer:
        return QVariant(v.toLongLong());
    case ValueKind::Unsigned:
        // Unsigned values up to INT64_MAX turn into qlonglong, so 5u reads back as qlonglong 5;
        // only values of 2^63 and above stay qulonglong.
        return v.toULongLong() <= qulonglong(INT64_MAX) ? QVariant(qlonglong(v.toULongLong())) : QVariant(v.toULongLong());
    case ValueKind::Real:
        return QVariant(v.toDouble());
    default:
        return v;
    }
}
}

namespace {
const QString kSaverDomainPrefix = QStringLiteral("org.drowsel.");
}

QString UserDefaults::saverDomain(const QString &progclass)
{
    return kSaverDomainPrefix + progclass;
}

QString UserDefaults::progclassOfDomain(const QString &domain)
{
    // "org.drowsel.Engine" gives "Engine"; "org.other.Engine" gives an empty text.
    return domain.startsWith(kSaverDomainPrefix) ? domain.mid(kSaverDomainPrefix.size()) : QString();
}

UserDefaults &UserDefaults::forDomain(const QString &domain)
{
    // Instances are never destroyed, so the returned reference stays valid for the whole process,
    // and the path is built only on a domain's first request.
    static std::map<QString, std::unique_ptr<UserDefaults>> domains;
    auto &slot = domains[domain];
    if (!slot)
        slot.reset(new UserDefaults(domain, configDirectory() + "/" + domain + ".json"));
    return *slot;
}

QString UserDefaults::configDirectory()
{
    QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, the same as an unset one.
    QString base = (!xdg.isEmpty() && xdg.startsWith('/')) ? QFile::decodeName(xdg) : QDir::homePath() + "/.config";
    return base + "/drowsel";
}

UserDefaults::UserDefaults(const QString &domain, const QString &path)
    : m_domain(domain), m_path(path), m_nativePath(QFile::encodeName(path))
{
}

UserDefaults::FileStamp UserDefaults::stamp() const
{
    FileStamp s;
    struct stat st;
    if (::stat(m_nativePath.constData(), &st) != 0) {
        // Something is there that cannot be looked at (a loop of links): the read says what, once.
        s.exists = errno != ENOENT && errno != ENOTDIR;
        // The errno goes into dev, so a different failure compares unequal and triggers a reload,
        // while the same failure repeated does not.
        s.dev = dev_t(errno);
        return s;
    }
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    // Nanoseconds, so two writes of equal size within one second still differ on filesystems that
    // record them.
    s.mtimeNs = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    return s;
}

// The saver's progclass (its progname) for a saver's domain, else the program's own name.
QString UserDefaults::programName() const
{
    QString program = progclassOfDomain(m_domain);
    if (program.isEmpty())
        program = QCoreApplication::applicationName();
    if (program.isEmpty())
        program = QStringLiteral("drowsel");
    return program;
}

void UserDefaults::load()
{
    // Everything is cleared first, so a file that vanished or failed leaves no stale values or
    // flags behind.
    m_saved.clear();
    m_corrupt = false;
    m_unreadable = false;
    m_readError.clear();
    m_fileProblem.clear();
    if (!m_stamp.exists)
        return;
    PreferencesFile::ReadResult r = PreferencesFile::read(m_path);
    switch (r.status) {
    case PreferencesFile::ReadResult::Ok:
        m_saved = r.values;
        // The values that did decode are used; only the dropped entries fall back to lower layers.
        if (!r.dropped.isEmpty()) {
            // Kept aside like a corrupt file at the next save, so that the user's bytes are not lost.
            m_corrupt = true;
            platform_log("%s: preferences file %s: %s %s not valid UTF-8; using %s (the file will be kept as "
                         "%s.corrupt)",
                         qPrintable(programName()), qPrintable(m_path),
                         qPrintable("\"" + r.dropped.join("\", \"") + "\""), r.dropped.size() == 1 ? "is" : "are",
                         r.dropped.size() == 1 ? "its default" : "their defaults", qPrintable(m_path));
        }
        break;
    case PreferencesFile::ReadResult::Missing:
        break;
    case PreferencesFile::ReadResult::Unreadable:
        // setObjects() refuses to write while this is set, so a file that cannot be read is never
        // replaced.
        m_unreadable = true;
        m_readError = r.error;
        m_fileProblem = r.error;
        if (m_reportsFileProblems)
            platform_log("warning: cannot read preferences file %s; using defaults, and it will not be saved over",
                         qPrintable(r.error));
        break;
    case PreferencesFile::ReadResult::Corrupt: {
        // m_saved stays empty, so every key falls through to the arguments or the registered
        // defaults until a save sets the file aside.
        m_corrupt = true;
        m_fileProblem = QStringLiteral("%1 is not valid (%2)").arg(m_path, r.error);
        if (m_reportsFileProblems)
            platform_log("%s: preferences file %s is not valid (%s); using defaults (it will be kept as %s.corrupt)",
                         qPrintable(programName()), qPrintable(m_path), qPrintable(r.error), qPrintable(m_path));
        break;
    }
    }
}

void UserDefaults::refreshIfChanged(bool force)
{
    // Looking at the file costs a system call, which is slow next to a lookup (a microsecond or two in
    // sandboxed systems); resources are read in bursts, so the file is looked at most once a millisecond.
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    long long nowNs = (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
    // The throttle applies only after the first load and when not forced; setObjects() forces it
    // so the merge sees the latest file.
    if (!force && m_loaded && nowNs - m_lastCheckNs < kCheckIntervalNs)
        return;
    m_lastCheckNs = nowNs;
    FileStamp now = stamp();
    // Any change of device, inode (a file renamed over this one), size or mtime reloads; an equal
    // stamp keeps the cached values.
    if (m_loaded && now == m_stamp)
        return;
    m_stamp = now;
    m_loaded = true;
    load();
}

QString UserDefaults::fileProblem()
{
    refreshIfChanged();
    return m_fileProblem;
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    // Later registrations overwrite the same keys and leave the others.
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        m_registered.insert(it.key(), it.value());
}

void UserDefaults::setArgument(const QString &key, const QVariant &value)
{
    m_arguments.insert(key, value);
}

void UserDefaults::clearArguments()
{
    m_arguments.clear();
}

void UserDefaults::setOverlayValue(const void *owner, const QString &key, const QVariant &value)
{
    QVariantMap mine;
    // The owner's overlay is taken out and appended again, which makes it the most recent.
    // Example: A sets x=1, B sets x=2 (x reads 2); A then sets y, so A moves last and x reads 1
    // again.
    for (auto it = m_overlays.begin(); it != m_overlays.end(); ++it) {
        if (it->first == owner) {
            mine = std::move(it->second);
            m_overlays.erase(it);
            break;
        }
    }
    if (value.isValid())
        mine.insert(key, value);
    else
        mine.remove(key);
    // An owner whose last key was removed keeps an empty overlay in the list until
    // removeOverlay().
    m_overlays.emplace_back(owner, std::move(mine));
}

void UserDefaults::removeOverlay(const void *owner)
{
    for (auto it = m_overlays.begin(); it != m_overlays.end(); ++it) {
        // setOverlayValue() keeps at most one overlay per owner, so stopping at the first match
        // removes it entirely.
        if (it->first == owner) {
            m_overlays.erase(it);
            return;
        }
    }
}

QVariant UserDefaults::objectForKey(const QString &key)
{
    // Reverse order visits the most recently set overlay first.
    for (auto overlay = m_overlays.crbegin(); overlay != m_overlays.crend(); ++overlay) {
        auto at = overlay->second.constFind(key);
        if (at != overlay->second.cend())
            return *at;
    }
    auto arg = m_arguments.constFind(key);
    if (arg != m_arguments.cend())
        return *arg;
    // The file is looked at only when neither overlays nor arguments have the key, so those
    // lookups cost no system call.
    refreshIfChanged();
    auto saved = m_saved.constFind(key);
    if (saved != m_saved.cend())
        return *saved;
    auto reg = m_registered.constFind(key);
    if (reg != m_registered.cend())
        return *reg;
    return QVariant();
}

QVariant UserDefaults::persistentObjectForKey(const QString &key)
{
    refreshIfChanged();
    // Ignores every other layer; invalid when the file has no such key.
    return m_saved.value(key);
}

bool UserDefaults::setObject(const QString &key, const QVariant &value)
{
    QVariantMap change;
    change.insert(key, value);
    return setObjects(change);
}

bool UserDefaults::setObjects(const QVariantMap &changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        // Invalid values are removals and need no check; a single unstorable value rejects the
        // whole batch before the lock is taken.
        QString why = it.value().isValid() ? PreferencesFile::whyNotStorable(it.key(), it.value()) : QString();
        if (!why.isEmpty()) {
            platform_log("warning: cannot save preference \"%s\" in %s: %s; nothing saved", qPrintable(it.key()),
                         qPrintable(m_domain), qPrintable(why));
            return false;
        }
    }
    // Read, merge and write under the lock, on top of whatever another process saved meanwhile.
    PreferencesFile::Lock lock(m_path);
    if (!lock.held()) {
        platform_log("warning: cannot lock preferences file %s: %s; nothing saved", qPrintable(m_path),
                     qPrintable(lock.error()));
        return false;
    }
    // With the lock held no save is under way: temporary files left now are from saves that were killed.
    PreferencesFile::removeLeftovers(m_path);
    // Forced past the millisecond throttle, so the merge starts from what another process may just
    // have written.
    refreshIfChanged(true);
    if (m_unreadable) {
        platform_log("warning: cannot save preferences: %s; the file is left as it is", qPrintable(m_readError));
        return false;
    }
    if (PreferencesFile::isReadOnly(m_path)) {
        platform_log("warning: cannot save preferences: %s is read-only; nothing saved", qPrintable(m_path));
        return false;
    }
    if (m_corrupt) {
        if (!PreferencesFile::keepAside(m_path)) {
            platform_log("warning: cannot keep %s aside as %s.corrupt; preferences not saved", qPrintable(m_path),
                         qPrintable(m_path));
            return false;
        }
        // Cleared only once the copy exists; a failed keepAside leaves the flag set so the next
        // save tries again.
        m_corrupt = false;
    }
    // Changes are merged onto the freshly read values, so keys another process saved meanwhile
    // survive this write.
    QVariantMap next = m_saved;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (it.value().isValid())
            next.insert(it.key(), storedForm(it.value()));
        else
            next.remove(it.key());
    }
    QString error;
    // On failure m_saved and m_stamp are untouched, so memory still matches the file.
    if (!PreferencesFile::writeAtomically(m_path, PreferencesFile::serialize(next), &error)) {
        platform_log("warning: cannot save preferences: %s", qPrintable(error));
        return false;
    }
    m_saved = next;
    // Taking the stamp of this process's own write keeps the next lookup from reloading it, which
    // is why this process sees its own saves at once.
    m_stamp = stamp();
    m_loaded = true;
    return true;
}
