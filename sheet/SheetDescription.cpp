/*
 * Turns a saver description's raw text into the rich-text label the sheet shows, and builds two
 * fixed groups of controls. description_text reflows the raw lines, linkRuns splits the result
 * into plain runs and address runs, link_anchor gives each address its visible title, and
 * description_html escapes the runs, wraps the addresses in anchors and bolds the lead that
 * lead_end finds. make_desc_label puts that HTML in a word-wrapped label. make_text_controls and
 * make_image_controls create description elements in a local document, pass them to the sheet's
 * usual control builders, and then adjust the frames of the placed boxes.
 */
#include "sheet/SheetDescription.h"

#include "sheet/DescriptionFile.h"
#include "sheet/DrowselConfigSheet.h"
#include "sheet/SheetControls.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStringList>

#include <cctype>

#include <pugixml.hpp>

#include <vector>

// Address prefixes that link_anchor turns into article titles; the header exports both, and they
// are compared after conversion from Latin-1.
const char *const kEncyclopediaPrefix = "http://en.wikipedia.org/wiki/";
const char *const kMathReferencePrefix = "http://mathworld.wolfram.com/";

namespace {

// The addresses that become links; anything else (javascript:, file:, ...) stays text.
const char *const kLinkSchemes[] = {"http://", "https://", "mailto:"};

bool startsOwnLine(const QString &line)
{
    return line.startsWith(' ') || line.startsWith("Copyright ") || line.startsWith("http://")
           || line.startsWith("https://");
}

// The byte a "%XY" escape stands for, its digits starting at text[i]; -1 unless both are hex digits.
int escapedByte(const QString &text, int i)
{
    // Only ASCII code points reach isxdigit, so the C function is never passed a wide character as
    // an out-of-range int.
    auto isHex = [](QChar c) { return c.unicode() < 128 && isxdigit(c.unicode()); };
    if (i + 1 >= text.size() || !isHex(text[i]) || !isHex(text[i + 1]))
        return -1;
    // Both digits have been checked as hex, so the conversion cannot fail; for example "2C" gives
    // 44.
    return QStringView(text).mid(i, 2).toInt(nullptr, 16);
}

struct Run {
    QString text;
    QString href; // empty for plain text
};

// Splits the text into plain runs and links.
std::vector<Run> linkRuns(const QString &text)
{
    std::vector<Run> runs;
    int pos = 0;
    // Each pass finds the earliest scheme from pos onward. The address runs to the next whitespace
    // or to the text's end, so punctuation touching it stays part of the link.
    for (;;) {
        int start = -1;
        for (const char *scheme : kLinkSchemes) {
            int at = text.indexOf(QLatin1String(scheme), pos);
            // The scheme that occurs earliest in the text wins, whatever its place in
            // kLinkSchemes.
            if (at >= 0 && (start < 0 || at < start))
                start = at;
        }
        if (start < 0)
            break;
        int end = start;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        // The text between the previous address and this one becomes a plain run; an address right
        // at pos makes no empty run.
        if (start > pos)
            runs.push_back({text.mid(pos, start - pos), QString()});
        QString url = text.mid(start, end - start);
        // The run's text is the visible anchor and its href is the address, so the run's shown
        // length is the anchor's length, not the address's.
        runs.push_back({link_anchor(url), url});
        pos = end;
    }
    // This is the text after the last address, or the whole text when it holds none; an empty text
    // yields no runs.
    if (pos < text.size())
        runs.push_back({text.mid(pos), QString()});
    return runs;
}

QString escapedText(const QString &s)
{
    // The text is escaped first and its newlines become breaks afterwards, so the inserted tags
    // are not escaped themselves.
    return s.toHtmlEscaped().replace('\n', "<br>");
}

} // namespace

QString description_text(const QString &raw)
{
    QStringList lines = raw.split('\n');
    // Trailing blank lines are dropped down to one line, then leading blank lines go. An empty or
    // all-blank raw text therefore ends with no lines, and the result is just "\n".
    while (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    while (!lines.isEmpty() && lines.front().isEmpty())
        lines.removeFirst();
    QString out = "\n";
    bool atLineStart = true;
    for (const QString &line : lines) {
        if (line.isEmpty()) {
            // A blank line ends a paragraph and leaves an empty line after it; the next line, even
            // one that starts its own line, adds no further newline.
            out += "\n\n";
            atLineStart = true;
        } else if (startsOwnLine(line)) {
            if (!atLineStart)
                out += "\n";
            out += line;
            atLineStart = false;
        } else {
            // An ordinary line joins the current paragraph after a single space.
            if (!atLineStart)
                out += " ";
            out += line;
            atLineStart = false;
        }
    }
    return out;
}

QString link_anchor(const QString &url)
{
    QString wiki = QString::fromLatin1(kEncyclopediaPrefix), math = QString::fromLatin1(kMathReferencePrefix);
    if (url.startsWith(wiki)) {
        QString rest = url.mid(wiki.size());
        // Characters are collected as UTF-8 bytes, so consecutive escapes that together encode one
        // multi-byte character decode to that character. Example: "Foo_bar#Uses" becomes "Foo bar:
        // Uses", quoted after the encyclopedia label.
        QByteArray bytes;
        for (int i = 0; i < rest.size(); ++i) {
            QChar c = rest[i];
            if (c == '_')
                bytes += ' ';
            else if (c == '#')
                bytes += ": ";
            else if (c == '%' && i + 2 < rest.size() && escapedByte(rest, i + 1) >= 0) {
                bytes += char(escapedByte(rest, i + 1));
                i += 2;
            } else
                bytes += QString(c).toUtf8();
        }
        return "Wikipedia: \"" + QString::fromUtf8(bytes) + "\"";
    }
    if (url.startsWith(math)) {
        QString rest = url.mid(math.size());
        // The title stops at ".htm", which also covers ".html". For example "CircleInvolute.html"
        // becomes "Circle Involute": each capital after the first character starts a new word, and
        // an underscore becomes a space.
        int htm = rest.indexOf(".htm");
        if (htm >= 0)
            rest.truncate(htm);
        QString title;
        for (int i = 0; i < rest.size(); ++i) {
            QChar c = rest[i];
            if (c == '_')
                title += ' ';
            else {
                if (i > 0 && c >= 'A' && c <= 'Z')
                    title += ' ';
                title += c;
            }
        }
        return "MathWorld: \"" + title + "\"";
    }
    // Any other address is shown exactly as written.
    return url;
}

// Example: in "Bounces balls, fast." the comma at index 13 gives 14. In "v1.5 rocks." the first
// period is followed by a digit, so the lead ends after the final period, at 11.
int lead_end(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == ',' || c == ':' || c == ';')
            return i + 1;
        if ((c == '.' || c == '!' || c == '?') && (i + 1 == text.size() || text[i + 1].isSpace()))
            return i + 1;
    }
    return -1;
}

QString description_html(const QString &raw)
{
    // The runs come from the reflowed text, so positions include its leading newline. Example:
    // "\nBounces balls, fast." has its lead end at 15 and becomes "<b><br>Bounces balls,</b>
    // fast." inside the span.
    std::vector<Run> runs = linkRuns(description_text(raw));
    // The lead in bold is the opening phrase of the text as shown: through its first comma, unless a
    // colon, a semicolon or the end of a sentence closes the phrase before it. A link's anchor is not
    // the writer's punctuation ("Wikipedia: ...").
    int boldEnd = -1, shown = 0;
    // Positions count shown characters across all runs, anchor text included. Link runs add their
    // length but are never searched, so the lead is taken from the first plain run that has one.
    for (const Run &r : runs) {
        int end = r.href.isEmpty() ? lead_end(r.text) : -1;
        if (end >= 0) {
            boldEnd = shown + end;
            break;
        }
        shown += int(r.text.size());
    }
    // pre-wrap keeps the leading spaces of indented lines while still letting the text wrap.
    QString html = "<span style=\"white-space: pre-wrap\">";
    int at = 0;
    bool bold = false;
    for (const Run &r : runs) {
        QString before, after;
        // A plain run is split only when the lead's end falls strictly inside it. When the lead
        // ends exactly at a run's end, that whole run is bold and the next run starts plain.
        if (boldEnd > at && boldEnd < at + r.text.size() && r.href.isEmpty()) {
            before = r.text.left(boldEnd - at);
            after = r.text.mid(boldEnd - at);
        }
        // emitText opens or closes <b> only when the wanted state differs from the current one, so
        // adjacent bold runs share one tag.
        auto emitText = [&](const QString &t, bool inBold) {
            if (t.isEmpty())
                return;
            if (inBold != bold) {
                html += inBold ? "<b>" : "</b>";
                bold = inBold;
            }
            if (r.href.isEmpty())
                html += escapedText(t);
            else
                html += "<a href=\"" + r.href.toHtmlEscaped() + "\">" + escapedText(t) + "</a>";
        };
        if (!before.isEmpty()) {
            emitText(before, true);
            emitText(after, false);
        } else {
            // Runs lying wholly before boldEnd are bold, links included; with no lead boldEnd is
            // -1 and nothing is bold.
            emitText(r.text, at < boldEnd);
        }
        at += int(r.text.size());
    }
    // A lead that reaches the end of the text leaves the tag open, so it is closed here before the
    // span.
    if (bold)
        html += "</b>";
    return html + "</span>";
}

// Shows the node's description as a wrapped rich-text label in a Description box, placed on a new
// row of the parent.
void DrowselConfigSheet::make_desc_label(SheetBox *parent, const pugi::xml_node &node)
{
    QString raw = description_raw(node);
    auto *label = new QLabel;
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QString html = description_html(raw);
    // Tab stops at the description only for its links, each shown as it takes the focus.
    label->setTextInteractionFlags(html.contains("<a ") ? Qt::TextBrowserInteraction
                                                        : Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    label->setOpenExternalLinks(true);
    // The focused link alone hardly shows: the description behind it changes colour too (which leaves its size).
    label->setStyleSheet("QLabel:focus { background-color: palette(midlight); }");
    label->setText(html);
    // The box is 200 wide and as high as the text needs when wrapped at that width; a height of
    // zero or less falls back to 50.
    int h = label->heightForWidth(200);
    auto box = std::make_unique<SheetBox>(label, SheetBox::Description, 200, h > 0 ? h : 50);
    place_child(parent, std::move(box), false);
}

void DrowselConfigSheet::make_text_controls(SheetBox *parent, const pugi::xml_node &)
{
    // Builds five radio buttons for the text mode beside a column of four fields, one for each
    // mode that takes an argument, all inside a titled group box.
    auto groupBox = std::make_unique<SheetBox>(new QWidget(this), SheetBox::Container, 1, 1);
    SheetBox *group = groupBox.get();
    auto *matrix = new QWidget(this);
    auto *buttons = new QButtonGroup(matrix);
    const char *titles[] = {QT_TR_NOOP("Computer name and time"), QT_TR_NOOP("Text"), QT_TR_NOOP("File"),
                            QT_TR_NOOP("URL"), QT_TR_NOOP("Shell Cmd")};
    for (int i = 0; i < 5; ++i) {
        auto *b = new QRadioButton(tr(titles[i]), matrix);
        buttons->addButton(b, i);
    }
    buttons->button(0)->setChecked(true);
    QString textMode = "-text-mode %";
    // The binding's callback shows a stored value: a value that is not an integer from 0 to 4
    // checks the first button.
    auto write = bind_switch_to_preferences(matrix, &textMode, [buttons](const QVariant &v) {
        bool ok = false;
        int i = v.toInt(&ok);
        if (QAbstractButton *b = buttons->button(ok && i >= 0 && i < 5 ? i : 0))
            b->setChecked(true);
    });
    // A click writes the button's id, 0 to 4, through the function the binding returned.
    connect(buttons, &QButtonGroup::idClicked, matrix, [write](int i) { write(qlonglong(i)); });

    SheetBox *matrixBox = place_child(group, std::make_unique<SheetBox>(matrix, SheetBox::Plain, 10, 10), false);
    SheetBox *column = place_child(group, std::make_unique<SheetBox>(new QWidget, SheetBox::Container, 1, 1), true);

    // Field elements are created in a local document, so the four fields are built by the same
    // builders as the controls a description declares.
    auto fieldElement = [](pugi::xml_document &doc, const char *id, const char *arg) {
        pugi::xml_node n = doc.append_child("string");
        n.append_attribute("id") = id;
        n.append_attribute("arg") = arg;
        return n;
    };
    pugi::xml_document doc;
    make_text_field(column, fieldElement(doc, "textLiteral", "-text-literal %"), true);
    make_file_selector(column, fieldElement(doc, "textFile", "-text-file %"), false, true, false);
    make_text_field(column, fieldElement(doc, "textURL", "-text-url %"), true);
    make_text_field(column, fieldElement(doc, "textProgram", "-text-program %"), true);

    // The column is stacked and measured first; each radio row is then one field's height plus 10,
    // so five rows span the matrix.
    layout_group(column, false);
    column->frame.width += 35;
    SheetBox *last = last_child(column);
    double cellHeight = last->frame.height + 10;
    auto sizeMatrix = [&](double cellWidth) {
        matrixBox->frame.width = cellWidth;
        matrixBox->frame.height = 5 * cellHeight;
    };
    // The row layout of the group and the column's position are computed with the matrix 55 wide;
    // it is widened to 300 only afterwards, so the group's frame keeps the narrower size.
    sizeMatrix(55);
    layout_group(group, true);
    column->frame.x = matrixBox->frame.x + matrixBox->frame.width + 10;
    column->frame.y = matrixBox->frame.y - (last->frame.height - 10);
    sizeMatrix(300);
    column->frame.y -= 5;
    // Rows top to bottom, each a cell high.
    for (int i = 0; i < 5; ++i)
        buttons->button(i)->setGeometry(0, int(i * cellHeight), 300, int(cellHeight));

    // The group goes inside a titled box with 12-point margins and room for one line of title, and
    // size_to_fit wraps the box around it before placement.
    auto *frame = new QGroupBox(tr("Display Text"), this);
    auto wrapper = std::make_unique<SheetBox>(frame, SheetBox::Wrapper, 1, 1);
    wrapper->marginX = 12;
    wrapper->marginY = 12;
    wrapper->titleHeight = frame->fontMetrics().height();
    wrapper->add(std::move(groupBox));
    size_to_fit(wrapper.get());
    place_child(parent, std::move(wrapper), false);
}

// Builds two checkboxes, a folder chooser and a note under it, all from elements created in a
// local document.
void DrowselConfigSheet::make_image_controls(SheetBox *parent, const pugi::xml_node &)
{
    pugi::xml_document doc;
    pugi::xml_node grab = doc.append_child("boolean");
    grab.append_attribute("id") = "grabDesktopImages";
    // Labels are translated and stored as UTF-8 in the created elements.
    grab.append_attribute("_label") = tr("Grab desktop images").toUtf8().constData();
    grab.append_attribute("arg-unset") = "-no-grab-desktop";
    make_checkbox(parent, grab);
    pugi::xml_node random = doc.append_child("boolean");
    random.append_attribute("id") = "chooseRandomImages";
    random.append_attribute("_label") = tr("Choose random images").toUtf8().constData();
    random.append_attribute("arg-set") = "-choose-random-images";
    make_checkbox(parent, random);
    pugi::xml_node dir = doc.append_child("string");
    dir.append_attribute("id") = "imageDirectory";
    dir.append_attribute("_label") = tr("Images from:").toUtf8().constData();
    dir.append_attribute("arg") = "-image-directory %";
    make_file_selector(parent, dir, true, false, true);
    QLabel *note = make_label(tr("(Local folder, or URL of RSS or Atom feed)"));
    SheetBox *noteBox = place_child(parent, std::make_unique<SheetBox>(note, SheetBox::Plain, note->width(),
                                                                       note->height()),
                                    false);
    // In y-up frames, +20 indents the note and +14 raises it toward the chooser above it.
    noteBox->frame.x += 20;
    noteBox->frame.y += 14;
}
