#pragma once

#include <QString>

#include <optional>

// --help (or -h) and --version, answered before a program looks for a display, so that both work on a
// console, over ssh and in scripts. Nothing when the first argument asks for neither; else the exit status.
std::optional<int> answerHelpOrVersion(int argc, char **argv, const char *program, const QString &usage);

// The program's version, as the build gives it.
const char *drowselVersion();
