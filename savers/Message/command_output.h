#pragma once

// A command's output for Message, gathered without ever waiting: the command runs with no shell (its
// words split as a shell would split plain quoted words, nothing expanded), its output is read as it comes
// and only up to a limit, and a command that outlives its time or floods is killed with its whole group.

#include <sys/types.h>

#include <string>
#include <vector>

// The words of a command line: blanks separate words, '…' and "…" keep blanks (a backslash escapes the
// next character outside single quotes). No variables, globs or other shell syntax. Empty on unbalanced
// quotes.
std::vector<std::string> splitCommandLine(const std::string &line);

class CommandOutput {
public:
    CommandOutput() = default;
    ~CommandOutput();
    CommandOutput(const CommandOutput &) = delete;
    CommandOutput &operator=(const CommandOutput &) = delete;

    // Starts the command; false (and a reason) when it cannot run. A running one is ended first.
    bool start(const std::vector<std::string> &argv, double timeoutSeconds, std::size_t limitBytes,
               std::string *reason);
    // Reads what has come and ends the command when its time is up or its output full. True once it is
    // finished (output closed and the process gone).
    bool poll();
    const std::string &output() const { return m_output; }
    bool timedOut() const { return m_timedOut; }
    bool truncated() const { return m_truncated; }

private:
    void kill();
    void closePipe();

    pid_t m_pid = -1;
    int m_fd = -1;
    double m_deadline = 0;
    std::size_t m_limit = 0;
    std::string m_output;
    bool m_timedOut = false, m_truncated = false;
};
