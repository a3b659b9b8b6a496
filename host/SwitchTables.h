#pragma once

// Switch tables as the host reads them. Header-only and free of Qt, so that the runner, the sheet and their
// tests read the same built-in table and the same naming without linking the host.

#include <drowsel/screenhack.h>

#include <initializer_list>
#include <vector>

// Built-in switches and defaults, merged ahead of every hack's own.
inline const XrmOptionDescRec default_options[] = {
    {"-text-mode", ".textMode", XrmoptionSepArg, nullptr},
    {"-text-literal", ".textLiteral", XrmoptionSepArg, nullptr},
    {"-text-file", ".textFile", XrmoptionSepArg, nullptr},
    {"-text-url", ".textURL", XrmoptionSepArg, nullptr},
    {"-text-program", ".textProgram", XrmoptionSepArg, nullptr},
    {"-grab-desktop", ".grabDesktopImages", XrmoptionNoArg, (void *)"True"},
    {"-no-grab-desktop", ".grabDesktopImages", XrmoptionNoArg, (void *)"False"},
    {"-choose-random-images", ".chooseRandomImages", XrmoptionNoArg, (void *)"True"},
    {"-no-choose-random-images", ".chooseRandomImages", XrmoptionNoArg, (void *)"False"},
    {"-image-directory", ".imageDirectory", XrmoptionSepArg, nullptr},
    {"-fps", ".doFPS", XrmoptionNoArg, (void *)"True"},
    {"-no-fps", ".doFPS", XrmoptionNoArg, (void *)"False"},
    {nullptr, nullptr, 0, nullptr},
};

inline const char *const default_defaults[] = {
    ".doFPS:              False",
    ".doubleBuffer:       True",
    ".multiSample:        False",
    ".textMode:           date",
    ".textURL:            http://feeds.drowsel.org/statuses/public_timeline.atom",
    ".grabDesktopImages:  yes",
    ".chooseRandomImages: no",
    ".imageDirectory:     ~/Pictures",
    nullptr,
};

// The resource a switch sets: its specifier without the "." or "*" bindings in front.
inline const char *switch_resource_name(const char *specifier)
{
    while (*specifier == '.' || *specifier == '*')
        ++specifier;
    return specifier;
}

// The built-in switches followed by a hack's own, ended by a null record: a hack's whole table as the
// sheet and the command line see it.
inline std::vector<XrmOptionDescRec> withBuiltinSwitches(std::initializer_list<XrmOptionDescRec> own)
{
    std::vector<XrmOptionDescRec> table;
    for (const XrmOptionDescRec *o = default_options; o->option; ++o)
        table.push_back(*o);
    table.insert(table.end(), own);
    table.push_back({nullptr, nullptr, 0, nullptr});
    return table;
}
