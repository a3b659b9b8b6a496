// The shipped savers' words in German and French: every label and paragraph of their descriptions has its
// translation in each catalogue their bundles carry, and no catalogue holds a text the description no longer has.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace {

void collect(const pugi::xml_node &node, bool top, QSet<QString> *texts)
{
    for (pugi::xml_attribute a : node.attributes())
        // The top element's label is the saver's name.
        if (a.name()[0] == '_' && !top)
            texts->insert(QString::fromUtf8(a.value()).simplified());
    if (strcmp(node.name(), "_description") == 0) {
        static const QRegularExpression blankLine("\\n[ \\t]*\\n");
        for (const QString &p : QString::fromUtf8(node.text().get()).trimmed().split(blankLine, Qt::SkipEmptyParts))
            if (!p.trimmed().startsWith("http"))
                texts->insert(p.simplified());
        return;
    }
    for (pugi::xml_node child : node.children())
        collect(child, false, texts);
}

} // namespace

TEST(SaverCatalogues, TheShippedSaversAreTranslatedWhole)
{
    for (const char *saver : {"Engine", "Patchwork", "Clock", "Slideshow", "Message"}) {
        const QString resources = QString(DROWSEL_SAVER_DIR "/%1.saver/Contents/Resources/").arg(saver);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(qPrintable(resources + QString(saver).toLower() + ".xml"))) << saver;
        QSet<QString> texts;
        collect(doc.document_element(), true, &texts);
        ASSERT_GT(texts.size(), 5) << saver;
        for (const char *language : {"de", "fr"}) {
            QFile file(resources + language + ".json");
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << saver << " " << language;
            const QJsonObject catalogue = QJsonDocument::fromJson(file.readAll()).object();
            for (const QString &text : texts) {
                const QString translated = catalogue.value(text).toString();
                EXPECT_FALSE(translated.trimmed().isEmpty()) << saver << " " << language << ": " << qPrintable(text);
            }
            for (const QString &key : catalogue.keys())
                EXPECT_TRUE(texts.contains(key)) << saver << " " << language << " has a text no longer used: "
                                                 << qPrintable(key);
        }
    }
}
