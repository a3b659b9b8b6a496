/*
 * Bounds a saver child between fork and exec through a QProcess modifier, and gives the parent
 * what it needs afterwards: the child's data size read from /proc, the point past which a failure
 * counts as running out of memory, the text shown then, and a kill of the child's whole group. The
 * bounds are a process group of its own, default signal dispositions with nothing blocked, an
 * RLIMIT_DATA cap, and death with the parent.
 */
#include "runner/SaverChild.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QProcess>

#include <algorithm>

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

bool SaverChild::enterBounds(qint64 memoryBytes, pid_t parent)
{
    // setpgid(0, 0) makes the child lead its own group, so endGroup's kill of the negative pid
    // reaches everything it starts.
    if (setpgid(0, 0) != 0)
        return false;
    // Dispositions set to "ignore" survive exec: a saver must be able to be ended by SIGTERM like any program.
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig)
        if (sig != SIGKILL && sig != SIGSTOP)
            sigaction(sig, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Soft and hard limits are both set, so the saver cannot raise its own cap.
    const rlimit memory = {rlim_t(memoryBytes), rlim_t(memoryBytes)};
    if (setrlimit(RLIMIT_DATA, &memory) != 0)
        return false;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // This process may have ended before the line above: then nothing would end the child.
    return getppid() == parent;
}

void SaverChild::bound(QProcess *process, qint64 memoryBytes)
{
    // The parent's pid is taken here, before the fork, so that the child has something to compare
    // getppid against.
    const pid_t self = getpid();
    process->setChildProcessModifier([memoryBytes, self] {
        if (!enterBounds(memoryBytes, self))
            _exit(127);
    });
}

qint64 SaverChild::dataBytes(qint64 pid)
{
    QFile statm(QString("/proc/%1/statm").arg(pid));
    if (pid <= 0 || !statm.open(QIODevice::ReadOnly))
        return -1;
    // size resident shared text lib data dirty, in pages: "data" counts what RLIMIT_DATA does.
    const QList<QByteArray> fields = statm.read(256).split(' ');
    bool ok = false;
    // The sixth field (index 5) is data; a short or unparsable line gives -1.
    const qint64 pages = fields.size() > 5 ? fields[5].toLongLong(&ok) : 0;
    return ok ? pages * sysconf(_SC_PAGESIZE) : -1;
}

qint64 SaverChild::nearLimit(qint64 limit)
{
    // Example: a 512 MiB limit takes off max(64 MiB, 64 MiB) and gives 448 MiB; a 2 GiB limit
    // takes off 256 MiB and gives 1792 MiB.
    return std::max<qint64>(0, limit - std::max<qint64>(qint64(64) << 20, limit / 8));
}

QString SaverChild::pastLimitText(const QString &saverName, qint64 limit)
{
    return QCoreApplication::translate("SaverChild", "%1 needed more than the %2 of memory it may use")
        .arg(saverName, memoryText(limit));
}

void SaverChild::lookFirstIn(QProcess *process, const QString &folder)
{
    if (folder.isEmpty())
        return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString path = env.value("DROWSEL_SAVER_PATH");
    env.insert("DROWSEL_SAVER_PATH", path.isEmpty() ? folder : folder + ":" + path);
    process->setProcessEnvironment(env);
}

void SaverChild::endGroup(qint64 pid)
{
    // A pid of 0 or 1 is refused, because kill(0) would signal this process's own group and
    // kill(-1) every process it may signal.
    if (pid > 1)
        ::kill(-pid_t(pid), SIGKILL);
}

QString SaverChild::memoryText(qint64 bytes)
{
    // Whole gibibytes read as GiB ("2 GiB"); anything else is truncated to MiB, so 1.5 GiB reads
    // "1536 MiB".
    if (bytes >= (qint64(1) << 30) && bytes % (qint64(1) << 30) == 0)
        return QString("%1 GiB").arg(bytes >> 30);
    return QString("%1 MiB").arg(bytes >> 20);
}
