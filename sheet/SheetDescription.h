#pragma once

#include <QString>

// The description's text as the sheet shows it, from the element's raw text: paragraphs joined into
// lines, indented, copyright and web-address lines on lines of their own, always starting with "\n".
QString description_text(const QString &raw);
// The visible text of a link to `url`: encyclopedia and math-reference articles by their titles, any
// other address as itself.
QString link_anchor(const QString &url);
// Where the lead of a text ends: just after its first comma, or after a colon, a semicolon or a
// sentence's end that comes first; -1 when the text has none of them.
int lead_end(const QString &text);
// The description as rich text: the text escaped, its web and mail addresses as links (http, https and
// mailto only), its lead (lead_end) in bold.
QString description_html(const QString &raw);

extern const char *const kEncyclopediaPrefix;
extern const char *const kMathReferencePrefix;
