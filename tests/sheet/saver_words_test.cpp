// A saver's own words in the user's language: its sheet's labels and description from the catalogue beside
// its description, paragraph by paragraph, anything the catalogue lacks as written.
#include "sheet/SaverWords.h"
#include "tests/TestSupport.h"
#include "tests/sheet/SheetTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// The first paragraph's extra spaces and line break collapse to the catalogue key "A first
// paragraph, over two lines.". The second paragraph has no entry, and the address forms a
// paragraph of its own.
const char kBody[] = R"(<boolean id="spin" _label="Spin" arg-set="-spin"/>
<number id="delay" type="slider" arg="-delay %" _label="Frame rate" _low-label="Low" _high-label="High"
        low="0" high="100000" default="30000" convert="invert"/>
<select id="mode"><option id="slow" _label="Slowly"/><option id="fast" _label="Quickly" arg-set="-fast"/></select>
<_description>
A first   paragraph,
over two lines.

A second one the catalogue lacks.

https://example.org/saver
</_description>)";

// "Unused" has a number as its value, and the translated cases still pass with it in the
// catalogue.
const char kGerman[] = R"({"Spin": "Drehen", "Frame rate": "Bildrate", "Low": "Niedrig", "High": "Hoch",
  "Slowly": "Langsam", "Quickly": "Schnell", "A first paragraph, over two lines.": "Ein erster Absatz.",
  "Unused": 5})";

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // An ASSERT here returns only from this helper; the file is closed when f goes out of scope.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList labelTexts(QWidget *sheet)
{
    QStringList texts;
    for (QLabel *l : sheet->findChildren<QLabel *>())
        texts << l->text();
    return texts;
}

// Sets the default locale for one scope and restores the system locale at its end, so later cases
// start from the system locale.
struct DefaultLocale {
    explicit DefaultLocale(const char *name) { QLocale::setDefault(QLocale(name)); }
    ~DefaultLocale() { QLocale::setDefault(QLocale::system()); }
};

} // namespace

// de_DE reads de.json, de_AT reads its own de_AT.json, and fr_FR and C find nothing for their
// language. An array and a truncated object are both refused.
TEST(SaverWords, SheetTakesTheCatalogueOfItsLanguage)
{
    const struct {
        const char *locale, *file;
        QByteArray catalogue;
        bool translated;
    } cases[] = {
        {"de_DE", "de.json", kGerman, true},
        {"de_AT", "de_AT.json", kGerman, true},  // a region's own catalogue
        {"fr_FR", "de.json", kGerman, false},    // none for French
        {"C", "de.json", kGerman, false},
        {"de_DE", "de.json", "[\"Spin\", \"Drehen\"]", false},  // not an object
        {"de_DE", "de.json", "{\"Spin\": ", false},             // cut short
    };
    for (const auto &c : cases) {
        SheetEnv env;
        // The catalogue goes into env.dir, the same directory build writes the description to, so
        // it lies beside the description.
        writeFile(env.dir.filePath(c.file), c.catalogue);
        // The locale is set before the sheet is built.
        DefaultLocale locale(c.locale);
        std::string log;
        std::unique_ptr<DrowselConfigSheet> sheet;
        // stderr is captured during the build for the warning check at the end.
        log = TestSupport::stderrOf([&] { sheet = env.build(SheetEnv::wrap(kBody)); });
        ASSERT_TRUE(sheet) << c.locale << " " << c.file;
        const QString spin = sheet->findChild<QCheckBox *>()->text();
        const QStringList labels = labelTexts(sheet.get());
        auto *menu = sheet->findChild<QComboBox *>();
        ASSERT_TRUE(menu);
        const QString description = sheet->descriptionLabel()->text();
        if (c.translated) {
            EXPECT_EQ(spin, "Drehen");
            for (const char *text : {"Bildrate", "Niedrig", "Hoch"})
                EXPECT_TRUE(labels.contains(text)) << text << " in " << qPrintable(labels.join(", "));
            // Item 1 is the second option, "Quickly".
            EXPECT_EQ(menu->itemText(1), "Schnell");
            EXPECT_TRUE(description.contains("Ein erster Absatz.")) << qPrintable(description);
            // The translation replaces the whole first paragraph.
            EXPECT_FALSE(description.contains("first"));
        } else {
            EXPECT_EQ(spin, "Spin") << c.locale << " " << c.catalogue.constData();
            EXPECT_TRUE(labels.contains("Frame rate"));
            EXPECT_EQ(menu->itemText(1), "Quickly");
            EXPECT_TRUE(description.contains("A first")) << qPrintable(description);
        }
        // What the catalogue lacks stays, the address still a link.
        EXPECT_TRUE(description.contains("A second one the catalogue lacks.")) << qPrintable(description);
        EXPECT_TRUE(description.contains("href=\"https://example.org/saver\"")) << qPrintable(description);
        // Both refused catalogues, the array and the truncated object, are expected to log "not a
        // JSON object".
        if (c.catalogue.startsWith('[') || !c.catalogue.endsWith('}'))
            EXPECT_NE(log.find("not a JSON object"), std::string::npos) << log;
    }
}

TEST(SaverWords, OversizedCatalogueIsNotRead)
{
    QTemporaryDir dir;
    // The padding alone is kMaxBytes long, so the file exceeds the limit; the lookup falls back to
    // the key itself and the log reports the catalogue as not read.
    QByteArray big = "{\"Spin\": \"Drehen\", \"pad\": \"" + QByteArray(SaverWords::kMaxBytes, 'x') + "\"}";
    writeFile(dir.filePath("de.json"), big);
    std::string log = TestSupport::stderrOf(
        [&] { EXPECT_EQ(SaverWords::forLocale(dir.path(), QLocale("de")).text("Spin"), "Spin"); });
    EXPECT_NE(log.find("not read"), std::string::npos) << log;
    writeFile(dir.filePath("de.json"), "{\"Spin\": \"Drehen\"}");
    // After the file is rewritten small, a fresh forLocale reads it, and the key "  Spin\n" is
    // trimmed before lookup to find "Drehen".
    EXPECT_EQ(SaverWords::forLocale(dir.path(), QLocale("de")).text("  Spin\n"), "Drehen");
}
