#pragma once

// The core fonts an X server with Debian's X fonts offers, named as it names them: the font path's
// directories in the server's order, each with its fonts.dir (font names and files) and fonts.alias
// (names standing for other names or patterns). Read once per process.

#include <string>
#include <vector>

class FontCatalog {
public:
    struct Entry {
        std::string name;    // lower case, as the server lists it
        std::string target;  // the file of a font, or the name an alias stands for
        bool alias;
    };
    struct Directory {
        std::string path;
        std::vector<Entry> entries;  // in the server's order (see fontNameLess)
    };

    // The catalogue of the standard font path: Xvfb's default path, less the directories that do not exist.
    static const FontCatalog &system();
    explicit FontCatalog(const std::vector<std::string> &directories);

    bool empty() const { return m_directories.empty(); }
    // The file of the font a name or pattern opens, through aliases, and that font's name; empty when
    // the server would answer BadName.
    struct Found {
        std::string file, name;
    };
    Found resolve(const std::string &name) const;
    // XListFonts: the names matching a pattern, fonts and aliases, in the server's order, at most max.
    std::vector<std::string> list(const std::string &pattern, int max) const;

    // X's font name patterns: '*' any run of characters, '?' any one, case ignored.
    static bool matches(const char *pattern, const char *name);
    // The order of names within a directory: as strings, but runs of digits compared as numbers.
    static bool fontNameLess(const std::string &a, const std::string &b);

private:
    std::vector<Directory> m_directories;
};
