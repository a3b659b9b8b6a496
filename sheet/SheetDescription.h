#pragma once

#include <QString>

// The description's text as the sheet shows it, from the element's raw text: paragraphs joined into
// lines, indented, copyright and web-address lines on lines of their own, always starting with "\n".
QString description_text(const QString &raw);
// The visible text of a link to `url`: encyclopedia and math-reference articles by their titles, any
// other address as itself.
QString link_anchor(const QString &url);
// The description as rich text: the text escaped, its web and mail addresses as links (http, https and
// mailto only), its lead through the first comma in bold.
QString description_html(const QString &raw);

extern const char *const kEncyclopediaPrefix;
extern const char *const kMathReferencePrefix;
