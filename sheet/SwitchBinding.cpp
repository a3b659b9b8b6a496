/*
 * Maps a description's command-line switches to resource names and values through an option table,
 * and reads element attributes against the names an element accepts. Description defects go
 * through sheet_defect, which logs the message and throws SheetDefect, so callers must be inside
 * the sheet construction that catches it. node_text and node_kind describe pugixml nodes for log
 * messages.
 */
#include "sheet/SwitchBinding.h"

#include "host/SwitchTables.h"
#include "platform/PlatformLog.h"

#include <pugixml.hpp>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

namespace {

bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

void sheet_defect(const char *format, ...)
{
    // Messages longer than the buffer are truncated by vsnprintf before they are logged and
    // thrown.
    char line[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    platform_log("%s", line);
    throw SheetDefect{QString::fromUtf8(line)};
}

QString node_text(const pugi::xml_node &node)
{
    std::ostringstream out;
    // format_raw prints the node without indentation or line breaks.
    node.print(out, "", pugi::format_raw);
    return QString::fromStdString(out.str());
}

int node_kind(const pugi::xml_node &node)
{
    switch (node.type()) {
    case pugi::node_document: return 1;
    case pugi::node_element: return 2;
    case pugi::node_pi:
    case pugi::node_declaration: return 5;
    case pugi::node_comment: return 6;
    case pugi::node_pcdata:
    case pugi::node_cdata: return 7;
    case pugi::node_doctype: return 8;
    // Any node kind not listed, such as an empty node, maps to 0.
    default: return 0;
    }
}

SheetAttrs parse_attrs(std::initializer_list<const char *> accepted, const pugi::xml_node &node)
{
    SheetAttrs dict;
    // Accepted names are seeded with empty values so lookups can tell them apart. If an attribute
    // repeats, the later value wins, and any name still empty at the end is erased.
    for (const char *name : accepted)
        dict.insert(QString::fromLatin1(name), QString());
    for (pugi::xml_attribute a : node.attributes()) {
        QString name = QString::fromUtf8(a.name());
        if (!dict.contains(name)) {
            platform_log("unknown attribute \"%s\" in \"%s\"", a.name(), node.name());
            continue;
        }
        dict[name] = QString::fromUtf8(a.value());
    }
    for (auto it = dict.begin(); it != dict.end();)
        it = it->isEmpty() ? dict.erase(it) : std::next(it);
    return dict;
}

QString switch_to_resource(const QString *cmdline_switch, const XrmOptionDescRec *opts,
                           std::optional<QString> *val_ret)
{
    if (!cmdline_switch)
        platform_log("cmdline switch is null");
    QByteArray utf8 = cmdline_switch ? cmdline_switch->toUtf8() : QByteArray();
    // The switch is read into a fixed buffer of 255 bytes, terminator included.
    if (!cmdline_switch || utf8.size() > 254 || utf8.contains('\0'))
        sheet_defect("unable to convert %s", cmdline_switch ? qPrintable(*cmdline_switch) : "(null)");

    const char *s = utf8.constData();
    const char *end = s;
    // The switch word ends at the first space, tab or line break. Everything after it, with
    // leading spaces and tabs skipped, is the argument: "-mode fast" gives "-mode" and "fast", and
    // "-delay %" gives "%".
    while (*end && !isSeparator(*end))
        ++end;
    std::string word(s, size_t(end - s));
    std::optional<std::string> arg;
    if (*end) {
        const char *a = end + 1;
        while (*a == ' ' || *a == '\t')
            ++a;
        arg = std::string(a);
    }

    const XrmOptionDescRec *entry = nullptr;
    // The table is scanned until an entry with a null option; a null table finds nothing and so
    // reports a defect.
    for (const XrmOptionDescRec *o = opts; o && o->option; ++o)
        if (word == o->option) {
            entry = o;
            break;
        }
    if (!entry)
        sheet_defect("\"%s\" not present in options", utf8.constData());

    std::optional<QString> value;
    // A switch with no argument gives the value stored in its table entry; any other kind gives
    // the written argument. In both cases a mismatch with the written form is only logged.
    if (entry->argKind == XrmoptionNoArg) {
        if (arg && !arg->empty())
            platform_log("expected no args to switch: \"%s\"", utf8.constData());
        if (entry->value)
            value = QString::fromUtf8(static_cast<const char *>(entry->value));
    } else {
        if (!arg || arg->empty())
            platform_log("expected args to switch: \"%s\"", utf8.constData());
        if (arg)
            value = QString::fromStdString(*arg);
    }
    if (val_ret)
        *val_ret = value;

    // An entry without a specifier is passed as an empty name to switch_resource_name.
    return QString::fromUtf8(switch_resource_name(entry->specifier ? entry->specifier : ""));
}
