/*
 * Answers --help or -h with the usage text on standard output, and --version with the program name
 * and build version. Only the first argument is looked at.
 */
#include "runner/ProgramHelp.h"

#include <cstdio>
#include <cstring>

std::optional<int> answerHelpOrVersion(int argc, char **argv, const char *program, const QString &usage)
{
    if (argc < 2)
        return std::nullopt;
    const char *a = argv[1];
    if (strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0) {
        fputs(usage.toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (strcmp(a, "--version") == 0) {
        printf("%s %s\n", program, drowselVersion());
        return 0;
    }
    return std::nullopt;
}

const char *drowselVersion()
{
    return DROWSEL_VERSION;
}
