/*
 * Reads a JSON catalogue into a table from whitespace-folded source text to translation, and
 * applies it to a parsed saver description. forLocale picks the file and fromFile reads and
 * filters it. text() looks up single labels and description() looks up a description paragraph by
 * paragraph. translateDocument walks the XML tree and uses both. Lookups fold white space the same
 * way the keys were folded, so a text matches however it is wrapped.
 */
#include "sheet/SaverWords.h"

#include "platform/PlatformLog.h"
#include "sheet/DescriptionFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <pugixml.hpp>

#include <cstring>

SaverWords SaverWords::forLocale(const QString &resourcesDir, const QLocale &locale)
{
    if (locale.language() == QLocale::C || locale.language() == QLocale::English || resourcesDir.isEmpty())
        return {};
    const QString region = locale.name();
    // "de_CH" tries de_CH.json and then de.json. The first file that exists is returned even if it
    // yields no words, and the language's file is not tried after it.
    for (const QString &name : {region, region.section('_', 0, 0)}) {
        const QString path = resourcesDir + "/" + name + ".json";
        if (QFile::exists(path))
            return fromFile(path);
    }
    return {};
}

SaverWords SaverWords::fromFile(const QString &path)
{
    SaverWords words;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBytes) {
        platform_log("%s: not read (missing, unreadable or over %lld bytes)", qPrintable(path), kMaxBytes);
        return words;
    }
    QJsonParseError error;
    // At most one byte over the limit is read, whatever size the file has reached since the check.
    const QJsonDocument doc = QJsonDocument::fromJson(file.read(kMaxBytes + 1), &error);
    if (!doc.isObject()) {
        platform_log("%s: not a JSON object of texts: %s", qPrintable(path), qPrintable(error.errorString()));
        return words;
    }
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.value().isString() && !it.value().toString().isEmpty())
            words.m_words.insert(it.key().simplified(), it.value().toString());
    return words;
}

QString SaverWords::text(const QString &text) const
{
    return m_words.value(text.simplified(), text);
}

QString SaverWords::description(const QString &raw) const
{
    if (m_words.isEmpty())
        return raw;
    static const QRegularExpression blankLine("\\n[ \\t]*\\n");
    QStringList paragraphs = raw.trimmed().split(blankLine, Qt::SkipEmptyParts);
    for (QString &p : paragraphs) {
        auto found = m_words.constFind(p.simplified());
        if (found != m_words.cend())
            p = *found;
    }
    return "\n" + paragraphs.join("\n\n") + "\n";
}

void SaverWords::translateDocument(pugi::xml_node root) const
{
    if (m_words.isEmpty())
        return;
    for (pugi::xml_attribute a : root.attributes())
        if (a.name()[0] == '_')
            a.set_value(text(QString::fromUtf8(a.value())).toUtf8().constData());
    if (strcmp(root.name(), "_description") == 0) {
        const QByteArray translated = description(description_raw(root)).toUtf8();
        while (root.first_child())
            root.remove_child(root.first_child());
        root.append_child(pugi::node_pcdata).set_value(translated.constData());
        return;
    }
    for (pugi::xml_node child : root.children())
        translateDocument(child);
}
