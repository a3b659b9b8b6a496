#include "platform/PreferencesFile.h"

#include "platform/JsonText.h"
#include "platform/ResourceValue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <climits>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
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

void doNothing(int) {}

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

// Takes the lock on `fd`, waiting at most `timeoutMs` (a holder that never lets go, such as a stopped
// process, must not hang every save); 0, or why not (EWOULDBLOCK: still held). The wait is flock's own,
// which hands the lock over in turn, unlike polling; a timer on this thread interrupts it with a signal
// that does nothing, and repeats in case it lands before flock sleeps.
int lockWithin(int fd, int timeoutMs)
{
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        return 0;
    if (errno != EWOULDBLOCK)
        return errno;
    static const int wake = [] {
        struct sigaction action = {};
        action.sa_handler = doNothing; // and no SA_RESTART, so that flock returns
        sigemptyset(&action.sa_mask);
        sigaction(SIGRTMIN + 4, &action, nullptr);
        return SIGRTMIN + 4;
    }();
    sigset_t only, previousMask;
    sigemptyset(&only);
    sigaddset(&only, wake);
    pthread_sigmask(SIG_UNBLOCK, &only, &previousMask);
    sigevent event = {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = wake;
    event._sigev_un._tid = gettid();
    timer_t timer;
    int result = EWOULDBLOCK;
    if (timer_create(CLOCK_MONOTONIC, &event, &timer) == 0) {
        itimerspec when = {};
        when.it_value = {timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
        when.it_interval = {0, 10000000L};
        timespec start, now;
        clock_gettime(CLOCK_MONOTONIC, &start);
        timer_settime(timer, 0, &when, nullptr);
        for (;;) {
            if (flock(fd, LOCK_EX) == 0) {
                result = 0;
                break;
            }
            if (errno != EINTR) {
                result = errno;
                break;
            }
            clock_gettime(CLOCK_MONOTONIC, &now);
            if ((now.tv_sec - start.tv_sec) * 1000LL + (now.tv_nsec - start.tv_nsec) / 1000000 >= timeoutMs)
                break;
        }
        timer_delete(timer);
    }
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    return result;
}

} // namespace

namespace PreferencesFile {

std::optional<QVariantMap> parse(const QByteArray &text, QString *error, QStringList *dropped)
{
    QStringList damaged;
    auto doc = JsonText::parse(text, error, dropped ? &damaged : nullptr);
    if (!doc)
        return std::nullopt;
    if (doc->typeId() != QMetaType::QVariantMap) {
        if (error)
            *error = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    QVariantMap map = doc->toMap();
    for (const QString &key : damaged)
        map.remove(key);
    if (dropped)
        *dropped = damaged;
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

ReadResult::Status readPlainFile(const QString &path, QByteArray *text, QString *error)
{
    QByteArray native = QFile::encodeName(path);
    // Without blocking: a FIFO put in the file's place would hold open() until some writer came.
    int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return ReadResult::Missing;
        *error = errno == ELOOP   ? path + ": a loop of symbolic links"
                 : errno == ENXIO ? path + ": not a plain file (a socket or a device)"
                                  : systemError(path);
        return ReadResult::Unreadable;
    }
    // Only a plain file is read; a FIFO, device or folder in its place is refused.
    struct stat st;
    const bool known = fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        *error = !known ? systemError(path) : path + ": not a plain file (" + kindOf(st.st_mode) + ")";
        ::close(fd);
        return ReadResult::Unreadable;
    }
    text->clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = systemError(path);
            ::close(fd);
            return ReadResult::Unreadable;
        }
        if (n == 0)
            break;
        text->append(buffer, n);
    }
    ::close(fd);
    return ReadResult::Ok;
}

ReadResult read(const QString &path)
{
    ReadResult r;
    QByteArray text;
    r.status = readPlainFile(path, &text, &r.error);
    if (r.status != ReadResult::Ok)
        return r;
    QString why;
    auto parsed = parse(text, &why, &r.dropped);
    if (!parsed) {
        r.status = ReadResult::Corrupt;
        r.error = why;
        return r;
    }
    r.values = *parsed;
    return r;
}

std::optional<QString> resolveLinks(const QString &path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        char buffer[PATH_MAX];
        ssize_t n = readlink(QFile::encodeName(current).constData(), buffer, sizeof buffer);
        if (n < 0 || size_t(n) >= sizeof buffer)
            return current;
        QString target = QFile::decodeName(QByteArray(buffer, n));
        current = QDir::isAbsolutePath(target) ? target : QFileInfo(current).absolutePath() + "/" + target;
    }
    return std::nullopt;
}

bool isReadOnly(const QString &path)
{
    // By its mode, not by access(): root may write anything, yet a file its user made read-only stays so.
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & 0222) == 0;
}

bool writeAtomically(const QString &path, const QByteArray &contents, QString *error)
{
    auto fail = [&](const QString &what) {
        if (error)
            *error = systemError(what);
        return false;
    };
    // Through a symbolic link (a dotfile manager's) to its target, replaced in the target's own folder.
    std::optional<QString> resolved = resolveLinks(path);
    if (!resolved) {
        errno = ELOOP;
        return fail(path);
    }
    QFileInfo info(*resolved);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(info.absolutePath());
    QByteArray target = QFile::encodeName(*resolved);
    // The file's mode is its user's: a read-only file is not replaced, a writable one keeps its mode.
    if (isReadOnly(*resolved)) {
        if (error)
            *error = QStringLiteral("%1 is read-only").arg(*resolved);
        return false;
    }
    mode_t mode = 0600;
    struct stat st;
    if (::stat(target.constData(), &st) == 0)
        mode = st.st_mode & 07777;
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
    if (fchmod(fd, mode) != 0 || fsync(fd) != 0 || close(fd) != 0) {
        int saved = errno;
        unlink(temp.constData());
        errno = saved;
        return fail(QString::fromLocal8Bit(temp));
    }
    if (rename(temp.constData(), target.constData()) != 0) {
        int saved = errno;
        unlink(temp.constData());
        errno = saved;
        return fail(*resolved);
    }
    // Make the rename itself durable.
    int dir = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        ::close(dir);
    }
    return true;
}

std::optional<QString> keepAside(const QString &path)
{
    std::optional<QString> resolved = resolveLinks(path);
    if (!resolved)
        return std::nullopt;
    // Earlier corrupt files stay: the first free of .corrupt, .corrupt.1, .corrupt.2, ...
    QString aside = *resolved + ".corrupt";
    for (int n = 1; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = *resolved + ".corrupt." + QString::number(n);
    if (!QFile::rename(*resolved, aside))
        return std::nullopt;
    return aside;
}

int removeLeftovers(const QString &path)
{
    QFileInfo info(resolveLinks(path).value_or(path));
    // Only names that saves make ("<name>.saving-XXXXXX"): anything else beside the file may be the user's.
    const QRegularExpression temp("^" + QRegularExpression::escape(info.fileName()) + "\\.saving-[A-Za-z0-9]{6}$");
    int removed = 0;
    const QStringList entries = QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries)
        if (temp.match(entry).hasMatch() && QFile::remove(info.absolutePath() + "/" + entry))
            ++removed;
    return removed;
}

Lock::Lock(const QString &path, int timeoutMs)
{
    QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        m_error = QStringLiteral("cannot make %1").arg(info.absolutePath());
        return;
    }
    QString lockPath = path + ".lock";
    // Not through a link: a planted .lock link would have us create or truncate what it points at.
    m_fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        m_error = systemError(lockPath);
        return;
    }
    int failure = lockWithin(m_fd, timeoutMs);
    if (failure == 0)
        return;
    errno = failure;
    m_error = failure == EWOULDBLOCK
                  ? QStringLiteral("%1 is held by another process; gave up after %2 s").arg(lockPath).arg(timeoutMs / 1000.0)
                  : systemError(lockPath);
    ::close(m_fd);
    m_fd = -1;
}

Lock::~Lock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the last descriptor releases the lock
}

} // namespace PreferencesFile
