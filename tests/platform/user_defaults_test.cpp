/*
 * Tests the per-domain preferences store and the strict parser behind its files. A domain's
 * lookups take arguments first, then what its JSON file under XDG_CONFIG_HOME holds, then
 * registered defaults. Saving rereads the file, so keys that another process saved survive. A file
 * that will not parse, or a value that is not UTF-8, is reported once on stderr, defaults fill in,
 * and the file is moved aside on the next save. The parser accepts only a flat object of booleans,
 * numbers and texts, and it refuses nesting past a fixed bound.
 */
#include "platform/JsonText.h"
#include "platform/PlatformLog.h"
#include "platform/PreferencesFile.h"
#include "platform/UserDefaults.h"
#include "tests/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>

using TestSupport::freshDomain;
using TestSupport::stderrOf;

namespace {

// Creates parent folders and writes raw bytes, so a test can put any file where the store will
// read it; a failed open fails the test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Returns an empty array when the file cannot be opened, so a missing file never matches content
// that was written.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(UserDefaults, FileLivesUnderXdgConfigHomeNamedAfterTheDomain)
{
    // forDomain returns the same object for the same name, which the address comparison below
    // checks.
    UserDefaults &d = UserDefaults::forDomain("org.drowsel.Engine");
    EXPECT_EQ(d.filePath(), QString::fromLocal8Bit(getenv("XDG_CONFIG_HOME")) + "/drowsel/org.drowsel.Engine.json");
    EXPECT_EQ(&d, &UserDefaults::forDomain("org.drowsel.Engine"));
}

TEST(UserDefaults, LayersArgumentsOverSavedOverRegistered)
{
    UserDefaults &d = UserDefaults::forDomain(freshDomain("layers"));
    EXPECT_FALSE(d.objectForKey("delay").isValid());
    d.registerDefaults({{"delay", qlonglong(30000)}});
    EXPECT_EQ(d.objectForKey("delay"), QVariant(qlonglong(30000)));
    ASSERT_TRUE(d.setObject("delay", qlonglong(100)));
    EXPECT_EQ(d.objectForKey("delay"), QVariant(qlonglong(100)));
    // The argument outranks the saved 100 without replacing it in the file.
    d.setArgument("delay", qlonglong(5));
    EXPECT_EQ(d.objectForKey("delay"), QVariant(qlonglong(5)));
    // Arguments are for this run only: they never reach the file.
    auto saved = PreferencesFile::parse(readFile(d.filePath()));
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, (QVariantMap{{"delay", qlonglong(100)}}));
    d.clearArguments();
    // With arguments cleared and the saved value removed, lookup falls through to the registered
    // 30000.
    ASSERT_TRUE(d.removeObject("delay"));
    EXPECT_EQ(d.objectForKey("delay"), QVariant(qlonglong(30000)));
}

TEST(UserDefaults, ValuesSavedByAnotherProcessKeepTheirTypes)
{
    QString domain = freshDomain("roundtrip");
    UserDefaults &d = UserDefaults::forDomain(domain);
    // This lookup happens before the child writes, and the lookups below still see the child's
    // values, so the store goes back to the file rather than keeping what it first read.
    EXPECT_FALSE(d.objectForKey("flag").isValid());
    // EXPECT_EXIT runs the block in a child process and matches its stderr against "child saved".
    // The values must come back with their types: a bool stays Bool, 7 stays LongLong, and 2.0
    // stays Double rather than becoming an integer.
    EXPECT_EXIT(
        {
            UserDefaults &child = UserDefaults::forDomain(domain);
            bool ok = child.setObjects({{"flag", true},
                                        {"count", qlonglong(7)},
                                        {"ratio", 2.0},
                                        {"small", 0.1},
                                        {"name", QString::fromUtf8("caf\xc3\xa9 \"quoted\"\n\\")}});
            platform_log(ok ? "child saved" : "child failed");
            exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "child saved");
    EXPECT_EQ(d.objectForKey("flag").typeId(), QMetaType::Bool);
    EXPECT_EQ(d.objectForKey("flag").toBool(), true);
    EXPECT_EQ(d.objectForKey("count").typeId(), QMetaType::LongLong);
    EXPECT_EQ(d.objectForKey("count").toLongLong(), 7);
    EXPECT_EQ(d.objectForKey("ratio").typeId(), QMetaType::Double);
    EXPECT_EQ(d.objectForKey("ratio").toDouble(), 2.0);
    // 0.1 must compare exactly equal, so what is saved has to read back as the same double.
    EXPECT_EQ(d.objectForKey("small").toDouble(), 0.1);
    EXPECT_EQ(d.objectForKey("name").toString(), QString::fromUtf8("caf\xc3\xa9 \"quoted\"\n\\"));
}

TEST(UserDefaults, SavingKeepsWhatAnotherProcessSavedMeanwhile)
{
    QString domain = freshDomain("merge");
    UserDefaults &d = UserDefaults::forDomain(domain);
    ASSERT_TRUE(d.setObject("mine", qlonglong(1)));
    EXPECT_EXIT(
        {
            bool ok = UserDefaults::forDomain(domain).setObject("theirs", qlonglong(2));
            platform_log(ok ? "child saved" : "child failed");
            exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "child saved");
    // The parent's last view of the file is from before the child wrote; this save still keeps
    // "theirs", so setObject merges into what is on disk instead of writing its own map over it.
    ASSERT_TRUE(d.setObject("mine", qlonglong(3)));
    auto saved = PreferencesFile::parse(readFile(d.filePath()));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->value("mine"), QVariant(qlonglong(3)));
    EXPECT_EQ(saved->value("theirs"), QVariant(qlonglong(2)));
}

TEST(UserDefaults, CorruptFileWarnsOnceIsKeptAsideAndDefaultsApply)
{
    QString domain = freshDomain("corrupt");
    UserDefaults &d = UserDefaults::forDomain(domain);
    d.registerDefaults({{"delay", qlonglong(30000)}});
    const QByteArray garbage = "{\"delay\": 12, oops";
    const QByteArray older = "an older corrupt file";
    // The file breaks off in the middle of an object, and a .corrupt copy already exists, so the
    // new copy must be moved aside under another name.
    writeFile(d.filePath(), garbage);
    writeFile(d.filePath() + ".corrupt", older);

    // There are two lookups here, but the warning is expected once, naming the file.
    std::string err = stderrOf([&] {
        EXPECT_EQ(d.objectForKey("delay"), QVariant(qlonglong(30000)));
        EXPECT_EQ(d.objectForKey("delay"), QVariant(qlonglong(30000)));
    });
    EXPECT_NE(err.find(d.filePath().toStdString()), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line expected: " << err;
    // Named after the saver whose preferences they are: its progclass follows "org.drowsel.".
    EXPECT_EQ(err.rfind(domain.mid(12).toStdString() + ": ", 0), 0u) << err;

    // This first save moves the bad file aside, and it prints nothing more.
    std::string more = stderrOf([&] { ASSERT_TRUE(d.setObject("delay", qlonglong(5))); });
    EXPECT_EQ(more, "") << "reported once";
    EXPECT_EQ(readFile(d.filePath() + ".corrupt"), older);
    // The older .corrupt file is kept as it was, so the new copy takes the suffix .1.
    EXPECT_EQ(readFile(d.filePath() + ".corrupt.1"), garbage);
    EXPECT_EQ(d.objectForKey("delay"), QVariant(qlonglong(5)));
}

TEST(UserDefaults, AValueThatIsNotUtf8FallsBackAloneAndIsNamedInOneLine)
{
    QString domain = freshDomain("utf8");
    UserDefaults &d = UserDefaults::forDomain(domain);
    d.registerDefaults({{"image", QString("default.png")}, {"delay", qlonglong(30000)}});
    // Only image is refused: delay keeps its saved 12 and name keeps its text, while image falls
    // back to its registered default.
    const QByteArray file = "{\"delay\": 12, \"image\": \"caf\xE9.png\", \"name\": \"\xC3\xA9\"}";
    writeFile(d.filePath(), file);
    std::string err = stderrOf([&] {
        EXPECT_EQ(d.objectForKey("delay"), QVariant(qlonglong(12)));
        EXPECT_EQ(d.objectForKey("image"), QVariant(QString("default.png")));
        EXPECT_EQ(d.objectForKey("name"), QVariant(QString::fromUtf8("\xC3\xA9")));
    });
    EXPECT_NE(err.find("\"image\" is not valid UTF-8"), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line expected: " << err;
    // The user's bytes are kept aside when the file is next saved.
    stderrOf([&] { ASSERT_TRUE(d.setObject("delay", qlonglong(5))); });
    // The whole original file, bad value included, goes to .corrupt, and the rewritten file keeps
    // only the values that parsed plus the new delay.
    EXPECT_EQ(readFile(d.filePath() + ".corrupt"), file);
    EXPECT_EQ(PreferencesFile::parse(readFile(d.filePath())),
              (QVariantMap{{"delay", qlonglong(5)}, {"name", QString::fromUtf8("\xC3\xA9")}}));
}

TEST(PreferencesFile, EachKeyOrTextThatIsNotUtf8IsDroppedAndNamed)
{
    // A key that is not UTF-8 is named in the dropped list with U+FFFD in place of the bad byte.
    const QString fffd(QChar(0xFFFD));
    struct Case { QByteArray text; QStringList dropped; QStringList kept; } cases[] = {
        {"{\"a\": \"\xFF\", \"b\": 1}", {"a"}, {"b"}},
        {"{\"a\": \"\xC0\xAF\", \"b\": \"\xED\xA0\x80\", \"c\": \"\xF4\x90\x80\x80\"}", {"a", "b", "c"}, {}},
        {"{\"k\xE9y\": 1, \"b\": \"\\\"\xE9\"}", {"k" + fffd + "y", "b"}, {}},
        {"{\"a\": \"\xE2\x82\xAC\xF0\x9F\x98\x80\"}", {}, {"a"}},
    };
    for (const Case &c : cases) {
        QStringList dropped;
        // Given a dropped list, parse skips each bad entry and names it; the last check shows that
        // without a list, the same text is refused whole.
        auto map = PreferencesFile::parse(c.text, nullptr, &dropped);
        ASSERT_TRUE(map) << c.text.toStdString();
        EXPECT_EQ(dropped, c.dropped) << c.text.toStdString();
        EXPECT_EQ(map->keys(), c.kept) << c.text.toStdString();
        EXPECT_EQ(PreferencesFile::parse(c.text).has_value(), c.dropped.isEmpty()) << "refused unless asked";
    }
    // Outside texts such a byte is a plain syntax error.
    QStringList dropped;
    EXPECT_FALSE(PreferencesFile::parse("{\"a\": 1\xFF}", nullptr, &dropped));
}

TEST(PreferencesFile, NestingIsRefusedAtTheBoundBeforeReadingFurther)
{
    // Opens depth brackets, adds tail, then closes them, so nested(64, "") is 64 arrays deep, the
    // deepest allowed.
    auto nested = [](int depth, const QByteArray &tail) {
        return QByteArray(depth, '[') + tail + QByteArray(depth, ']');
    };
    QString why;
    EXPECT_TRUE(JsonText::parse(nested(64, ""), &why)) << why.toStdString();
    EXPECT_FALSE(JsonText::parse(nested(65, ""), &why));
    EXPECT_EQ(why, "nested deeper than 64 levels");
    // What lies past the bound is never read: a syntax error there is not what is reported.
    EXPECT_FALSE(JsonText::parse(QByteArray(65, '[') + "oops", &why));
    EXPECT_EQ(why, "nested deeper than 64 levels");
}

TEST(PreferencesFile, RejectsWhatIsNotAFlatObjectOfPlainValues)
{
    // Each text breaks one rule: empty input, a top-level array, cut-off syntax, a trailing comma,
    // a nested value, trailing text, a bad escape, a misspelt literal, a malformed number, a lone
    // surrogate escape, null and NaN.
    for (const char *text : {"", "[]", "{", "{\"a\":}", "{\"a\":1,}", "{\"a\":[1]}", "{\"a\":1} x", "{\"a\":\"\\q\"}",
                             "{\"a\":tru}", "{\"a\":01.}", "{\"a\":\"\\ud800\"}", "{\"a\":null}", "{\"a\":NaN}"})
        EXPECT_FALSE(PreferencesFile::parse(text)) << text;
    // Whitespace between tokens is allowed, and the exponent is applied, so -1.5e2 reads as
    // -150.0; a surrogate pair of escapes becomes one character of the text.
    auto ok = PreferencesFile::parse(" { \"a\" : -1.5e2 , \"b\":\"\\u00e9\\ud83d\\ude00\" } ");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->value("a"), QVariant(-150.0));
    EXPECT_EQ(ok->value("b").toString(), QString::fromUtf8("\xc3\xa9\xf0\x9f\x98\x80"));
    // Nesting a hundred thousand deep is refused, not a stack overflow.
    QByteArray deep = "{\"a\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}";
    QString why;
    // The deep brackets sit inside an object value, so the bound holds through
    // PreferencesFile::parse as well as JsonText::parse.
    EXPECT_FALSE(PreferencesFile::parse(deep, &why));
    EXPECT_FALSE(why.isEmpty());
}
