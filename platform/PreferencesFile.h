#pragma once

#include "platform/PlatformExport.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The on-disk form of one preferences domain: a flat JSON object whose values are booleans, integers,
// doubles or texts, read and written with JsonText so that every stored value comes back exactly.
namespace PreferencesFile {

DROWSEL_PLATFORM_API std::optional<QVariantMap> parse(const QByteArray &text, QString *error = nullptr);
// The values must be storable (see whyNotStorable).
DROWSEL_PLATFORM_API QByteArray serialize(const QVariantMap &values);
// Why a key and value cannot be stored so that they read back exactly; empty when they can.
DROWSEL_PLATFORM_API QString whyNotStorable(const QString &key, const QVariant &value);

struct ReadResult {
    enum Status { Ok, Missing, Unreadable, Corrupt } status = Missing;
    QVariantMap values;
    QString error;
};
DROWSEL_PLATFORM_API ReadResult read(const QString &path);

// Writes a temporary file beside `path` ("<path>.saving-XXXXXX"), flushes it to disk and renames it
// over `path`.
DROWSEL_PLATFORM_API bool writeAtomically(const QString &path, const QByteArray &contents, QString *error);
// Removes the temporary files that saves killed half-way left beside `path`. Only call it while holding
// the file's Lock: then no other save is writing one.
DROWSEL_PLATFORM_API int removeLeftovers(const QString &path);

// An exclusive advisory lock (flock) on "<path>.lock", held from construction to destruction, so that
// read-merge-write cycles of different processes on one file follow one another.
class DROWSEL_PLATFORM_API Lock {
public:
    explicit Lock(const QString &path);
    ~Lock();
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;
    bool held() const { return m_fd >= 0; }
    const QString &error() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};

} // namespace PreferencesFile
