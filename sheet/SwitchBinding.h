#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <optional>

namespace pugi {
class xml_node;
}
struct XrmOptionDescRec;
class UserDefaultsController;

using SheetAttrs = QMap<QString, QString>;

// Reads an element's attributes against the names it accepts: others are reported and ignored, and an
// attribute given as "" reads as missing.
SheetAttrs parse_attrs(std::initializer_list<const char *> accepted, const pugi::xml_node &node);

// The resource a switch as written in a description ("-delay %", "-no-stitch", "-mode fast") stands for,
// and the value it gives that resource (null when it gives none). A switch missing from the table is a
// defect of the saver's own files: its sheet cannot be built (sheet_defect).
QString switch_to_resource(const QString *cmdline_switch, const XrmOptionDescRec *opts,
                           std::optional<QString> *val_ret = nullptr);

// A defect of a saver's description (a switch its table lacks, a menu without switches, no description
// label): the sheet cannot be built. sheet_defect() logs the line and throws; only the sheet's own
// construction catches it, so a bad description costs its sheet, never the process.
struct SheetDefect {
    QString line;
};
[[noreturn]] void sheet_defect(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The text of an XML node as the platform log shows it.
QString node_text(const pugi::xml_node &node);
// The platform's number for a node's kind: element 2, processing instruction 5, comment 6, text 7.
int node_kind(const pugi::xml_node &node);
