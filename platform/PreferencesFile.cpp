#include "platform/PreferencesFile.h"

#include "platform/JsonText.h"
#include "platform/ResourceValue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString systemError(const QString &what)
{
    return what + ": " + QString::fromLocal8Bit(strerror(errno));
}

bool isPlainValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QString:
        return true;
    default:
        return false;
    }
}

} // namespace

namespace PreferencesFile {

std::optional<QVariantMap> parse(const QByteArray &text, QString *error)
{
    auto doc = JsonText::parse(text, error);
    if (!doc)
        return std::nullopt;
    if (doc->typeId() != QMetaType::QVariantMap) {
        if (error)
            *error = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    QVariantMap map = doc->toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!isPlainValue(it.value())) {
            if (error)
                *error = QStringLiteral("\"%1\" is not a boolean, number or text").arg(it.key());
            return std::nullopt;
        }
    }
    return map;
}

QByteArray serialize(const QVariantMap &values)
{
    return JsonText::write(values);
}

QString whyNotStorable(const QString &key, const QVariant &value)
{
    if (!QStringView(key).isValidUtf16())
        return QStringLiteral("the key holds an unpaired surrogate");
    ValueKind kind = valueKind(value);
    if (kind == ValueKind::Boolean || kind == ValueKind::Text || isNumberKind(kind))
        return JsonText::whyNotWritable(value);
    return QStringLiteral("only booleans, numbers and texts are stored, not %1").arg(value.typeName());
}

ReadResult read(const QString &path)
{
    ReadResult r;
    QByteArray native = QFile::encodeName(path);
    int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            r.status = ReadResult::Missing;
        } else {
            r.status = ReadResult::Unreadable;
            r.error = systemError(path);
        }
        return r;
    }
    QByteArray text;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            r.status = ReadResult::Unreadable;
            r.error = systemError(path);
            ::close(fd);
            return r;
        }
        if (n == 0)
            break;
        text.append(buffer, n);
    }
    ::close(fd);
    QString why;
    auto parsed = parse(text, &why);
    if (!parsed) {
        r.status = ReadResult::Corrupt;
        r.error = why;
        return r;
    }
    r.status = ReadResult::Ok;
    r.values = *parsed;
    return r;
}

bool writeAtomically(const QString &path, const QByteArray &contents, QString *error)
{
    auto fail = [&](const QString &what) {
        if (error)
            *error = systemError(what);
        return false;
    };
    QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(info.absolutePath());
    QByteArray target = QFile::encodeName(path);
    QByteArray temp = target + ".saving-XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(temp));
    const char *p = contents.constData();
    qsizetype left = contents.size();
    while (left > 0) {
        ssize_t n = write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int saved = errno;
            close(fd);
            unlink(temp.constData());
            errno = saved;
            return fail(QString::fromLocal8Bit(temp));
        }
        p += n;
        left -= n;
    }
    if (fsync(fd) != 0 || close(fd) != 0) {
        int saved = errno;
        unlink(temp.constData());
        errno = saved;
        return fail(QString::fromLocal8Bit(temp));
    }
    if (rename(temp.constData(), target.constData()) != 0) {
        int saved = errno;
        unlink(temp.constData());
        errno = saved;
        return fail(path);
    }
    // Make the rename itself durable.
    int dir = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        ::close(dir);
    }
    return true;
}

int removeLeftovers(const QString &path)
{
    QFileInfo info(path);
    // Only names that saves make ("<name>.saving-XXXXXX"): anything else beside the file may be the user's.
    const QRegularExpression temp("^" + QRegularExpression::escape(info.fileName()) + "\\.saving-[A-Za-z0-9]{6}$");
    int removed = 0;
    const QStringList entries = QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries)
        if (temp.match(entry).hasMatch() && QFile::remove(info.absolutePath() + "/" + entry))
            ++removed;
    return removed;
}

Lock::Lock(const QString &path)
{
    QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        m_error = QStringLiteral("cannot make %1").arg(info.absolutePath());
        return;
    }
    QString lockPath = path + ".lock";
    m_fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        m_error = systemError(lockPath);
        return;
    }
    while (flock(m_fd, LOCK_EX) != 0) {
        if (errno == EINTR)
            continue;
        m_error = systemError(lockPath);
        ::close(m_fd);
        m_fd = -1;
        return;
    }
}

Lock::~Lock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the last descriptor releases the lock
}

} // namespace PreferencesFile
