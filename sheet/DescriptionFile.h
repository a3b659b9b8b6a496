#pragma once

#include <QString>

namespace pugi {
class xml_node;
}

// The text of a `_description` element as written: its text and CDATA pieces joined.
QString description_raw(const pugi::xml_node &node);
// The raw description in a saver's description file, read as the sheet reads the file, for a list that
// says what each saver is without building its sheet. A null string when the file cannot be read or
// parsed, is beyond the sheet's bounds, or has no `_description` in its top element.
QString description_of_file(const QString &path);
