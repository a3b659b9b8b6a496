// Running a command for its output: posix_spawnp, a non-blocking pipe, a process group to kill.
#include "command_output.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a command without a shell through posix_spawnp, in a process group of its own, with stdout
// going to a non-blocking pipe and stdin and stderr to /dev/null. start spawns the command and
// sets its deadline and byte limit. poll is called repeatedly to read output and to end the group
// on timeout or overflow. kill, which start and the destructor also run, signals the group and
// reaps the child. The command counts as finished only once the pipe is closed and the child
// reaped.
extern char **environ;

namespace {

double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// Walks the line once while tracking the open quote. inWord lets empty quotes still yield a word,
// so a "" b gives three words. Inside double quotes a backslash escapes only " and \; single
// quotes keep everything as is; a trailing backslash stays literal.
std::vector<std::string> splitCommandLine(const std::string &line)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            else if (c == '\\' && quote == '"' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\'))
                word += line[++i];
            else
                word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            inWord = true;
        } else if (c == '\\' && i + 1 < line.size()) {
            word += line[++i];
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quote)
        return {};
    if (inWord)
        words.push_back(word);
    return words;
}

CommandOutput::~CommandOutput()
{
    kill();
}

bool CommandOutput::start(const std::vector<std::string> &argv, double timeoutSeconds, std::size_t limitBytes,
                          std::string *reason)
{
    kill();
    m_output.clear();
    m_timedOut = m_truncated = false;
    if (argv.empty()) {
        *reason = "no command";
        return false;
    }
    int fds[2];
    // O_CLOEXEC keeps the read end out of the child; dup2 onto stdout hands the child a copy of
    // the write end without the flag.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *reason = std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that what it starts in turn ends with it.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    int error = posix_spawnp(&m_pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent's write end must be closed, or the pipe never reports the end of output.
    close(fds[1]);
    if (error != 0) {
        close(fds[0]);
        m_pid = -1;
        *reason = std::strerror(error);
        return false;
    }
    m_fd = fds[0];
    fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    m_deadline = now() + timeoutSeconds;
    m_limit = limitBytes;
    return true;
}

bool CommandOutput::poll()
{
    while (m_fd >= 0) {
        char buffer[4096];
        // Reads never go past the limit, so output holds at most limitBytes.
        std::size_t room = m_limit - m_output.size();
        ssize_t n = read(m_fd, buffer, std::min(sizeof buffer, room));
        if (n > 0) {
            m_output.append(buffer, std::size_t(n));
            if (m_output.size() >= m_limit) {
                m_truncated = true;
                closePipe();
                // A negative pid signals the whole group, whose id is the child's pid.
                if (m_pid > 0)
                    ::kill(-m_pid, SIGKILL);
            }
            continue;
        }
        // End of file or a real error stops reading; EAGAIN only means nothing more has arrived
        // yet.
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
            closePipe();
        break;
    }
    if (m_pid > 0 && now() > m_deadline && !m_timedOut) {
        m_timedOut = true;
        ::kill(-m_pid, SIGKILL);
        closePipe();
    }
    // Reaps without waiting; until the child is reaped, the command does not count as finished.
    if (m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == m_pid)
        m_pid = -1;
    return m_pid < 0 && m_fd < 0;
}

void CommandOutput::closePipe()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

void CommandOutput::kill()
{
    closePipe();
    if (m_pid > 0) {
        ::kill(-m_pid, SIGKILL);
        // Killed, it is gone at once: reaping it leaves no zombie behind.
        waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
}
