#pragma once

#include "platform/PlatformExport.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// The on-disk form of one preferences domain: a flat JSON object whose values are booleans, integers,
// doubles or texts, read and written with JsonText so that every stored value comes back exactly.
namespace PreferencesFile {

// With `dropped`, an entry whose key or text is not UTF-8 is left out and its key (with U+FFFD for
// each such byte) listed there; without it, such a file is refused.
DROWSEL_PLATFORM_API std::optional<QVariantMap> parse(const QByteArray &text, QString *error = nullptr,
                                                      QStringList *dropped = nullptr);
// The values must be storable (see whyNotStorable).
DROWSEL_PLATFORM_API QByteArray serialize(const QVariantMap &values);
// Why a key and value cannot be stored so that they read back exactly; empty when they can.
DROWSEL_PLATFORM_API QString whyNotStorable(const QString &key, const QVariant &value);

struct ReadResult {
    enum Status { Ok, Missing, Unreadable, Corrupt } status = Missing;
    QVariantMap values;
    QString error;
    QStringList dropped; // keys of entries left out of an Ok read because they are not UTF-8
};
DROWSEL_PLATFORM_API ReadResult read(const QString &path);
// The bytes of the plain file `path` names, read without blocking: Ok, Missing, or Unreadable with the
// reason in `error` (anything but a regular file is refused: a FIFO, device, socket, folder or loop of links).
DROWSEL_PLATFORM_API ReadResult::Status readPlainFile(const QString &path, QByteArray *text, QString *error);

// The file `path` names once symbolic links are followed (it may not exist yet); nothing for a loop.
DROWSEL_PLATFORM_API std::optional<QString> resolveLinks(const QString &path);
// A file that no one may write (chmod a-w): its user asked that it stay as it is.
DROWSEL_PLATFORM_API bool isReadOnly(const QString &path);

// Writes a temporary file beside the file `path` names (through symbolic links: "<target>.saving-XXXXXX"),
// flushes it to disk and renames it over that file, which keeps its mode. A read-only file is refused.
DROWSEL_PLATFORM_API bool writeAtomically(const QString &path, const QByteArray &contents, QString *error);
// Moves the file `path` names (through links) to the first free of "<target>.corrupt", ".corrupt.1", ...
// and returns that name; nothing when it cannot.
DROWSEL_PLATFORM_API std::optional<QString> keepAside(const QString &path);
// Removes the temporary files that saves killed half-way left beside the file `path` names. Only call
// it while holding the file's Lock: then no other save is writing one.
DROWSEL_PLATFORM_API int removeLeftovers(const QString &path);

// An exclusive advisory lock (flock) on "<path>.lock", held from construction to destruction, so that
// read-merge-write cycles of different processes on one file follow one another. Not held (and error()
// says why) when another process keeps it longer than `timeoutMs`, or "<path>.lock" is a symbolic link.
class DROWSEL_PLATFORM_API Lock {
public:
    static constexpr int kDefaultTimeoutMs = 1000;
    explicit Lock(const QString &path, int timeoutMs = kDefaultTimeoutMs);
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
