// A saver's own words in the user's language: the description and the option labels of its XML description,
// looked up in a catalogue that the saver's bundle carries beside it.
#pragma once

#include <QHash>
#include <QLocale>
#include <QString>

namespace pugi {
class xml_node;
}

// The catalogue is Contents/Resources/<language>.json ("de.json", or "de_CH.json" for one region): a JSON object
// from each text as the description has it, its white space folded to single spaces, to its translation. A
// description is translated paragraph by paragraph (paragraphs are separated by blank lines); a text the
// catalogue lacks stays as written.
class SaverWords {
public:
    // A catalogue is a few kilobytes; a larger file is not read.
    static constexpr qint64 kMaxBytes = 256 * 1024;

    // The catalogue in `resourcesDir` for `locale` (its region's first, then its language's); none for English
    // or the C locale, or when the file is missing or is not a JSON object.
    static SaverWords forLocale(const QString &resourcesDir, const QLocale &locale = QLocale());
    static SaverWords fromFile(const QString &path);

    bool isEmpty() const { return m_words.isEmpty(); }
    QString text(const QString &text) const;
    QString description(const QString &raw) const;
    // Translates a parsed description in place: every attribute named with a leading "_" (_label, _low-label,
    // ...) and the text of each _description.
    void translateDocument(pugi::xml_node root) const;

private:
    QHash<QString, QString> m_words;
};
