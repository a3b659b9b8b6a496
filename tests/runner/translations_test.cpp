// The languages the programs are shown in: chosen from the locale, loaded at start, and every text of a
// shipped language translated.
#include "runner/Translations.h"
#include "tests/InLanguage.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// One case: the four locale variables to set, where nullptr means unset rather than empty, and the
// list userLanguages() must return for them.
struct Environment {
    const char *language, *lcAll, *lcMessages, *lang;
    QStringList expected;
};

// A null value removes the variable, while "" sets it empty. The cases rely on the difference: the
// one with LANGUAGE, LC_ALL and LC_MESSAGES all "" still expects pt_BR from LANG.
void setOrUnset(const char *name, const char *value)
{
    if (value)
        qputenv(name, value);
    else
        qunsetenv(name);
}

QString run(const QString &program, const QStringList &args, const QByteArray &language)
{
    QProcess p;
    // Starting from the whole system environment keeps PATH and the rest for the child; only
    // LANGUAGE is replaced.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LANGUAGE", QString::fromLatin1(language));
    p.setProcessEnvironment(env);
    p.start(program, args);
    // The result is whatever the program wrote to standard output within the 20 seconds, decoded
    // as UTF-8.
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The placeholders a text carries (%1, %n, ...), in order of appearance sorted, so a translation may move them.
QStringList placeholders(const QString &text)
{
    QStringList found;
    // One character after the percent sign is taken, so "%10" counts as "%1". Sorting makes "%2 of
    // %1" and "%1 de %2" both give [%1, %2].
    for (const QRegularExpressionMatch &m : QRegularExpression("%[0-9n]").globalMatch(text))
        found << m.captured();
    found.sort();
    return found;
}

} // namespace

TEST(Translations, LanguagesComeFromLanguageThenTheLocale)
{
    // The cases expect LANGUAGE entries first, then the locale with codeset and modifier dropped
    // ("fr_CA.UTF-8@euro" gives fr_CA). LC_ALL wins over LC_MESSAGES, which wins over LANG. The
    // list stops at a C entry ("ar:C:de" gives only ar), and a C or POSIX locale gives nothing.
    const Environment cases[] = {
        {"de_AT:fr", "es_ES.UTF-8", nullptr, nullptr, {"de_AT", "fr", "es_ES"}},
        {nullptr, nullptr, "fr_CA.UTF-8@euro", "de_DE.UTF-8", {"fr_CA"}},
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", {"de_DE"}},
        {"", "", "", "pt_BR", {"pt_BR"}},
        {"ar:C:de", nullptr, nullptr, "fr_FR", {"ar"}},
        {nullptr, "C.UTF-8", "de_DE", "fr_FR", {}},
        {nullptr, nullptr, nullptr, "POSIX", {}},
        {nullptr, nullptr, nullptr, nullptr, {}},
    };
    // qgetenv gives a null array for an unset variable, so the restore loop can put back "unset"
    // and not "empty". Later tests see the environment as it was.
    const QByteArray saved[] = {qgetenv("LANGUAGE"), qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"), qgetenv("LANG")};
    for (const Environment &c : cases) {
        setOrUnset("LANGUAGE", c.language);
        setOrUnset("LC_ALL", c.lcAll);
        setOrUnset("LC_MESSAGES", c.lcMessages);
        setOrUnset("LANG", c.lang);
        // The message names LANGUAGE and LANG, with "-" for unset, to tell the failing case apart.
        EXPECT_EQ(userLanguages(), c.expected) << (c.language ? c.language : "-") << " " << (c.lang ? c.lang : "-");
    }
    // Listed in the same order as saved.
    const char *names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (int i = 0; i < 4; ++i)
        setOrUnset(names[i], saved[i].isNull() ? nullptr : saved[i].constData());
}

TEST(Translations, FirstTranslatedLanguageIsLoadedWithQtsOwn)
{
    const struct {
        const char *language, *loaded, *cancel;
    } cases[] = {
        {"es:de_CH", "de_CH", "Abbrechen"},  // no Spanish: the next language, by its region's fallback
        {"fr_FR", "fr_FR", "Annuler"},
        {"en_GB:de", "", "Cancel"},  // English stands for the texts as written
        {"xx", "", "Cancel"},
    };
    for (const auto &c : cases) {
        InLanguage in(c.language);
        EXPECT_EQ(in.loaded.toStdString(), c.loaded) << c.language;
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), c.cancel) << c.language;
    }
    // After the last InLanguage is gone, the check expects the untranslated text again.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

TEST(Translations, ArabicMirrorsTheLayout)
{
    {
        InLanguage in("ar");
        EXPECT_EQ(in.loaded.toStdString(), "ar");
        EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(QLocale().textDirection(), Qt::RightToLeft);
    }
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
}

TEST(Translations, DaemonHelpIsInTheUsersLanguage)
{
    const QString daemon = DROWSEL_BIN_DIR "/drowsel-daemon";
    const struct {
        const char *language, *usage, *settings;
    } cases[] = {
        {"de", "Aufruf: drowsel-daemon", "Zeiten in Minuten"},
        {"fr", "Utilisation : drowsel-daemon", "Durées en minutes"},
        {"C", "usage: drowsel-daemon", "Times are in minutes"},
    };
    for (const auto &c : cases) {
        // A separate process gets LANGUAGE from its start, and this process's environment stays
        // untouched.
        const QString help = run(daemon, {"--help"}, c.language);
        EXPECT_TRUE(help.startsWith(QString::fromUtf8(c.usage))) << c.language << ": " << qPrintable(help);
        EXPECT_TRUE(help.contains(QString::fromUtf8(c.settings))) << c.language << ": " << qPrintable(help);
    }
}

// A shipped language has every text translated, each plural form included, with the placeholders of the
// original; Arabic, there to check the mirrored layout, only needs what it has to be right.
TEST(Translations, ShippedLanguagesAreFinished)
{
    // This reads the .ts sources in the source tree, not built files.
    const QDir dir(DROWSEL_SOURCE_DIR "/translations");
    const QStringList files = dir.entryList({"drowsel_*.ts"});
    // This keeps an empty or wrong folder from passing with nothing checked.
    ASSERT_TRUE(files.contains("drowsel_de.ts") && files.contains("drowsel_fr.ts")) << qPrintable(files.join(' '));
    for (const QString &name : files) {
        // Only the Arabic file may hold unfinished entries.
        const bool complete = name != "drowsel_ar.ts";
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(&file)) << qPrintable(name);
        // Messages of every context are gathered into one list.
        const QDomNodeList messages = doc.elementsByTagName("message");
        EXPECT_GT(messages.size(), 0) << qPrintable(name);
        for (int i = 0; i < messages.size(); ++i) {
            const QDomElement m = messages.at(i).toElement();
            const QString source = m.firstChildElement("source").text();
            const QDomElement translation = m.firstChildElement("translation");
            const QString type = translation.attribute("type");
            // In Arabic an unfinished entry is skipped whole, but a finished one is still checked
            // like any other.
            if (!complete && type == "unfinished")
                continue;
            // Any non-empty type fails here, for example unfinished in a complete language.
            EXPECT_TRUE(type.isEmpty()) << qPrintable(name) << ": " << qPrintable(type) << ": " << qPrintable(source);
            QStringList forms;
            // Each plural form is checked by itself. How many forms there are is not checked.
            if (m.attribute("numerus") == "yes")
                for (QDomElement f = translation.firstChildElement("numerusform"); !f.isNull();
                     f = f.nextSiblingElement("numerusform"))
                    forms << f.text();
            else
                forms << translation.text();
            for (const QString &form : forms) {
                EXPECT_FALSE(form.trimmed().isEmpty()) << qPrintable(name) << ": " << qPrintable(source);
                // Plural forms are only checked for being non-empty; their placeholders are not
                // compared with the source.
                if (m.attribute("numerus") != "yes")
                    EXPECT_EQ(placeholders(form), placeholders(source)) << qPrintable(name) << ": " << qPrintable(form);
            }
        }
    }
}
