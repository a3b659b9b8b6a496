#include "platform/UserDefaults.h"

#include "platform/PlatformLog.h"
#include "platform/PreferencesFile.h"

#include <QDir>
#include <QFile>

#include <map>
#include <memory>
#include <sys/stat.h>
#include <time.h>

namespace {
constexpr long long kCheckIntervalNs = 1000000;
}

UserDefaults &UserDefaults::forDomain(const QString &domain)
{
    static std::map<QString, std::unique_ptr<UserDefaults>> domains;
    auto &slot = domains[domain];
    if (!slot)
        slot.reset(new UserDefaults(domain, configDirectory() + "/" + domain + ".json"));
    return *slot;
}

QString UserDefaults::configDirectory()
{
    QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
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
    if (::stat(m_nativePath.constData(), &st) != 0)
        return s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    return s;
}

void UserDefaults::load()
{
    m_saved.clear();
    m_corrupt = false;
    if (!m_stamp.exists)
        return;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        platform_log("warning: cannot read preferences file %s: %s", qPrintable(m_path),
                     qPrintable(file.errorString()));
        return;
    }
    auto parsed = PreferencesFile::parse(file.readAll());
    if (!parsed) {
        m_corrupt = true;
        platform_log("warning: preferences file %s is not valid; using defaults (it will be kept as %s.corrupt)",
                     qPrintable(m_path), qPrintable(m_path));
        return;
    }
    m_saved = *parsed;
}

void UserDefaults::refreshIfChanged(bool force)
{
    // Looking at the file costs a system call, which is slow next to a lookup (a microsecond or two in
    // sandboxed systems); resources are read in bursts, so the file is looked at most once a millisecond.
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    long long nowNs = (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
    if (!force && m_loaded && nowNs - m_lastCheckNs < kCheckIntervalNs)
        return;
    m_lastCheckNs = nowNs;
    FileStamp now = stamp();
    if (m_loaded && now == m_stamp)
        return;
    m_stamp = now;
    m_loaded = true;
    load();
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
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

QVariant UserDefaults::objectForKey(const QString &key)
{
    auto arg = m_arguments.constFind(key);
    if (arg != m_arguments.cend())
        return *arg;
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
    // Apply the change on top of whatever another process may have saved meanwhile.
    refreshIfChanged(true);
    if (m_corrupt) {
        QString aside = m_path + ".corrupt";
        for (int n = 1; QFile::exists(aside); ++n)
            aside = m_path + ".corrupt." + QString::number(n);
        if (!QFile::rename(m_path, aside)) {
            platform_log("warning: cannot keep %s aside as %s; preferences not saved", qPrintable(m_path),
                         qPrintable(aside));
            return false;
        }
        m_corrupt = false;
    }
    QVariantMap next = m_saved;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (it.value().isValid())
            next.insert(it.key(), it.value());
        else
            next.remove(it.key());
    }
    QString error;
    if (!PreferencesFile::writeAtomically(m_path, PreferencesFile::serialize(next), &error)) {
        platform_log("warning: cannot save preferences: %s", qPrintable(error));
        return false;
    }
    m_saved = next;
    m_stamp = stamp();
    m_loaded = true;
    return true;
}
