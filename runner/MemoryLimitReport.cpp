#include "runner/MemoryLimitReport.h"

#include "runner/SaverChild.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Everything the handler needs is ready before it can run: it may only read a file and write a line.
char g_line[512];
std::size_t g_lineBytes = 0;
unsigned long long g_nearLimitPages = 0;

// The sixth number of /proc/self/statm: the pages of data, as RLIMIT_DATA counts them.
unsigned long long dataPages(const char *text, ssize_t n)
{
    int field = 0;
    unsigned long long value = 0;
    for (ssize_t i = 0; i < n; ++i) {
        if (text[i] == ' ') {
            if (field == 5)
                return value;
            ++field;
            value = 0;
        } else if (text[i] >= '0' && text[i] <= '9') {
            value = value * 10 + unsigned(text[i] - '0');
        }
    }
    return field == 5 ? value : 0;
}

void onCrash(int sig)
{
    int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char text[64] = {};
        const ssize_t n = read(fd, text, sizeof text - 1);
        close(fd);
        if (n > 0 && dataPages(text, n) >= g_nearLimitPages)
            (void)!write(STDERR_FILENO, g_line, g_lineBytes);
    }
    signal(sig, SIG_DFL);
    raise(sig);
}

} // namespace

void reportMemoryLimitOnCrash(const QString &saverName)
{
    rlimit limit = {};
    if (getrlimit(RLIMIT_DATA, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return;
    const qint64 bytes = qint64(limit.rlim_cur);
    const QByteArray line = QString("drowsel: %1\n")
                                .arg(SaverChild::pastLimitText(saverName, bytes))
                                .toLocal8Bit()
                                .left(sizeof g_line - 1);
    memcpy(g_line, line.constData(), std::size_t(line.size()));
    g_lineBytes = std::size_t(line.size());
    g_nearLimitPages = (unsigned long long)(SaverChild::nearLimit(bytes) / sysconf(_SC_PAGESIZE));
    // Its own stack, made now: a fault that used up the stack can still be reported.
    static char stack[64 * 1024];
    stack_t alternate = {};
    alternate.ss_sp = stack;
    alternate.ss_size = sizeof stack;
    sigaltstack(&alternate, nullptr);
    struct sigaction sa = {};
    sa.sa_handler = onCrash;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_ONSTACK | SA_NODEFER | SA_RESETHAND;
    for (int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE})
        sigaction(sig, &sa, nullptr);
}
