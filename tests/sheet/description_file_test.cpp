// A saver's description read from its file without building its sheet, as a list of savers shows it.
#include "sheet/DescriptionFile.h"

#include "sheet/DrowselConfigSheet.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Each case goes to a file of its own. Entities and CDATA are decoded and whitespace is kept as
// written. A description nested in an hgroup, no description at all, an unclosed element, or a
// file longer than kMaxBytes each give a null string.
TEST(DescriptionFile, GivesTheTopDescriptionAsWrittenOrNothing)
{
    QTemporaryDir dir;
    const struct {
        QByteArray text;
        QString raw; // null: none
    } cases[] = {
        {"<screensaver><boolean id='a'/><_description>\n  Bands &amp; light.\n</_description></screensaver>",
         "\n  Bands & light.\n"},
        {"<screensaver><_description>One <![CDATA[<two>]]> three</_description></screensaver>", "One <two> three"},
        {"<screensaver><hgroup><_description>nested</_description></hgroup></screensaver>", QString()},
        {"<screensaver><boolean id='a'/></screensaver>", QString()},
        {"<screensaver><_description>unclosed</screensaver>", QString()},
        // Beyond the sheet's bounds, however well formed.
        {"<screensaver><_description>x</_description></screensaver>" + QByteArray(DrowselConfigSheet::kMaxBytes, ' '),
         QString()},
    };
    int i = 0;
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString("d%1.xml").arg(i++));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.text);
        f.close();
        const QString raw = description_of_file(path);
        EXPECT_EQ(raw, c.raw) << c.text.left(80).constData();
        // QString counts null and empty strings as equal, so this second check tells "no
        // description" apart from an empty one.
        EXPECT_EQ(raw.isNull(), c.raw.isNull()) << c.text.left(80).constData();
    }
    // A file that does not exist gives null as well.
    EXPECT_TRUE(description_of_file(dir.filePath("missing.xml")).isNull());
}
