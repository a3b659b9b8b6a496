// Font names as an X server resolves them over its font path.
#include "ombrel/FontCatalog.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace {

std::string lower(std::string s)
{
    for (char &c : s)
        c = char(tolower((unsigned char)c));
    return s;
}

// One field of a fonts.dir or fonts.alias line: a word, or a quoted text.
bool field(std::istringstream &line, std::string *out)
{
    // A quoted field runs to the next quote and may hold spaces; an unquoted one stops at
    // whitespace.
    line >> std::ws;
    if (line.peek() == '"') {
        line.get();
        return bool(std::getline(line, *out, '"'));
    }
    return bool(line >> *out);
}

void readDirectory(FontCatalog::Directory &dir)
{
    std::ifstream fonts(dir.path + "/fonts.dir");
    std::string text;
    // The leading count line is skipped unchecked; a missing fonts.dir leaves the stream failed
    // and the loop never runs.
    std::getline(fonts, text); // the count
    while (std::getline(fonts, text)) {
        // "file name": the name is the rest of the line (it may hold spaces).
        std::istringstream line(text);
        std::string file, name;
        if (!(line >> file))
            continue;
        std::getline(line >> std::ws, name);
        // Trailing whitespace, such as a carriage return, is trimmed.
        while (!name.empty() && isspace((unsigned char)name.back()))
            name.pop_back();
        if (!name.empty())
            dir.entries.push_back({lower(name), dir.path + "/" + file, false});
    }
    std::ifstream aliases(dir.path + "/fonts.alias");
    while (std::getline(aliases, text)) {
        std::istringstream line(text);
        std::string alias, target;
        // Lines starting with '!' and lines lacking both fields are skipped.
        if (text.empty() || text[0] == '!' || !field(line, &alias) || !field(line, &target))
            continue;
        if (alias == "FILE_NAMES_ALIASES")
            continue;
        // The target is lower-cased too, since resolve feeds it back as the next name to match.
        dir.entries.push_back({lower(alias), lower(target), true});
    }
    // Stable: names fontNameLess finds equal, such as a01 and a1, keep their read order, fonts.dir
    // entries before aliases.
    std::stable_sort(dir.entries.begin(), dir.entries.end(), [](const FontCatalog::Entry &a, const FontCatalog::Entry &b) {
        return FontCatalog::fontNameLess(a.name, b.name);
    });
}

bool isDirectory(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Aliases may name aliases; a loop of them ends here.
constexpr int kMaxAliasDepth = 16;

} // namespace

// Missing paths are dropped, so a catalogue built from none that exist reports empty().
FontCatalog::FontCatalog(const std::vector<std::string> &directories)
{
    for (const std::string &path : directories) {
        if (!isDirectory(path))
            continue;
        Directory dir{path, {}};
        readDirectory(dir);
        m_directories.push_back(std::move(dir));
    }
}

const FontCatalog &FontCatalog::system()
{
    // Xvfb's default font path: bitmap fonts first, the 100 dpi ones ahead of the 75 dpi ones.
    static const FontCatalog catalog({"/usr/share/fonts/X11/misc", "/usr/share/fonts/X11/100dpi",
                                      "/usr/share/fonts/X11/75dpi"});
    // Built on the first call, once per process; the directory order here is the search order
    // resolve and list use.
    return catalog;
}

// For example pattern a*c against abc: a matches, the star records b, c fails against b, so the
// star takes b and c then matches.
bool FontCatalog::matches(const char *pattern, const char *name)
{
    // Backtracking to the last star is enough for patterns of stars and single-character wildcards.
    const char *star = nullptr, *resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || (*pattern && tolower((unsigned char)*pattern) == tolower((unsigned char)*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

bool FontCatalog::fontNameLess(const std::string &a, const std::string &b)
{
    // For example x-9 sorts before x-10: the digit runs differ in length, 1 against 2.
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isdigit((unsigned char)a[i]) && isdigit((unsigned char)b[j])) {
            size_t ei = i, ej = j;
            while (ei < a.size() && isdigit((unsigned char)a[ei]))
                ++ei;
            while (ej < b.size() && isdigit((unsigned char)b[ej]))
                ++ej;
            // Same value: leading zeros aside, the longer run is the larger number.
            size_t zi = i, zj = j;
            // Each run keeps at least its last digit, so 0 and 00 compare equal.
            while (zi + 1 < ei && a[zi] == '0')
                ++zi;
            while (zj + 1 < ej && b[zj] == '0')
                ++zj;
            if (ei - zi != ej - zj)
                return ei - zi < ej - zj;
            // Runs of equal length compare as text, which equals numeric order.
            int c = a.compare(zi, ei - zi, b, zj, ej - zj);
            if (c != 0)
                return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return (unsigned char)a[i] < (unsigned char)b[j];
        ++i;
        ++j;
    }
    // When one side ends, the shorter remainder sorts first, so a prefix precedes its extensions.
    return a.size() - i < b.size() - j;
}

FontCatalog::Found FontCatalog::resolve(const std::string &name) const
{
    std::string wanted = lower(name);
    // wanted acts as a pattern, so alias targets may hold wildcards; an alias chain longer than
    // kMaxAliasDepth, such as a loop, resolves to nothing.
    for (int depth = 0; depth < kMaxAliasDepth; ++depth) {
        const Entry *found = nullptr;
        // Later directories are searched only when earlier ones match nothing.
        for (const Directory &dir : m_directories) {
            for (const Entry &e : dir.entries)
                if (matches(wanted.c_str(), e.name.c_str())) {
                    found = &e;
                    break;
                }
            if (found)
                break;
        }
        if (!found)
            return {};
        if (!found->alias)
            return {found->target, found->name};
        wanted = found->target;
    }
    return {};
}

std::vector<std::string> FontCatalog::list(const std::string &pattern, int max) const
{
    std::vector<std::string> names;
    for (const Directory &dir : m_directories)
        for (const Entry &e : dir.entries) {
            // Checked before each entry, so max of zero or less gives none.
            if (int(names.size()) >= max)
                return names;
            if (matches(pattern.c_str(), e.name.c_str()))
                names.push_back(e.name);
        }
    return names;
}
