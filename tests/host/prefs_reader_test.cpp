/*
 * Tests PrefsReader from both ends: how a null-terminated array of "name: value" defaults lines
 * becomes a map of typed values, and how typed reads coerce what is stored. The integer, float,
 * boolean and string reads coerce, clamp, unquote and expand stored values and print warnings to
 * stderr. Each fixture test builds a reader on a fresh preferences domain with kDefaults. It
 * writes values through the reader's user defaults, and the reads then see those values ahead of
 * the defaults. Warnings are captured with stderrOf and matched by substring or by line count.
 */
#include "ombrel/HackFatal.h"
#include "host/PrefsReader.h"
#include "platform/ResourceValue.h"
#include "platform/UserDefaults.h"
#include "tests/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

using TestSupport::freshDomain;
using TestSupport::stderrOf;

namespace {

// Leading '*' and '.' characters and surrounding whitespace are dropped from names, and trailing
// spaces from values. So "**.name.with.dots" becomes the key "name.with.dots". doFPS is given
// twice, and the later True is the one kept. The null pointer ends the list.
const char *const kDefaults[] = {
    "*delay:           30000        ",
    ".ratio:\t0.5",
    "*font:            -*-helvetica-medium-r-normal-*-180-*",
    "*wander:          Yes",
    "*quiet:  no",
    ".doFPS:              False",
    ".doFPS:              True",
    "**.name.with.dots:  value with spaces   ",
    nullptr,
};

// Each test gets a domain of its own, so values stored by one test are not seen by another; the
// reader is built with no command-line options.
struct Reader : testing::Test {
    QString domain = freshDomain("reader");
    PrefsReader reader{domain, nullptr, kDefaults};
    // ASSERT_TRUE inside this helper only returns from the helper, so a failed store still lets
    // the calling test go on.
    void store(const char *key, const QVariant &v) { ASSERT_TRUE(reader.userDefaults()->setObject(key, v)); }
    std::string str(const char *name)
    {
        // The reader hands back a heap copy or null; it is freed here, and null is turned into
        // "(null)" so that missing values compare as text.
        char *s = reader.getStringResource(name);
        std::string out = s ? s : "(null)";
        free(s);
        return out;
    }
};

} // namespace

// Traced from kDefaults: "30000" gives a qlonglong, "0.5" a double, "Yes" and "no" booleans, and
// the second doFPS line replaces the first.
TEST(PrefsReaderDefaults, LinesBecomeTypedValuesAndLaterLinesWin)
{
    QVariantMap d = PrefsReader::defaultsToDict(kDefaults);
    EXPECT_EQ(d.value("delay"), QVariant(qlonglong(30000)));
    EXPECT_EQ(d.value("ratio"), QVariant(0.5));
    EXPECT_EQ(d.value("font"), QVariant(QString("-*-helvetica-medium-r-normal-*-180-*")));
    EXPECT_EQ(d.value("wander"), QVariant(true));
    EXPECT_EQ(d.value("quiet"), QVariant(false));
    EXPECT_EQ(d.value("doFPS"), QVariant(true));
    EXPECT_EQ(d.value("name.with.dots"), QVariant(QString("value with spaces")));
}

TEST(PrefsReaderDefaults, AByteOrderMarkIsPartOfTheNameOrValue)
{
    // A byte order mark is kept as a character. Before ".key" it hides the dot from the stripping
    // of leading characters. After the tab it keeps the two spaces behind it in the value.
    const char *const lines[] = {"\xEF\xBB\xBF.key: one", "*two:\t\xEF\xBB\xBF  x", "three: \xEF\xBB\xBF\xEF\xBB\xBFy", nullptr};
    const QString bom(QChar(0xFEFF));
    QVariantMap d = PrefsReader::defaultsToDict(lines);
    EXPECT_EQ(d, (QVariantMap{{bom + ".key", QString("one")}, {"two", bom + "  x"}, {"three", bom + bom + "y"}}));
}

TEST(PrefsReaderDefaults, TypedValueRules)
{
    // Case-insensitive true/false/yes/no become booleans, and whole integers (trailing spaces
    // allowed) become qlonglong. Decimal and exponent forms become doubles. Hex, partial numbers,
    // "nan" and the empty text stay strings.
    struct Case { const char *text; QVariant expected; } cases[] = {
        {"TRUE", true}, {"yes", true}, {"No", false}, {"-12", qlonglong(-12)}, {"12  ", qlonglong(12)},
        {"1.5e3", 1500.0}, {"-.25", -0.25}, {"12abc", QString("12abc")}, {"0x10", QString("0x10")},
        {"nan", QString("nan")}, {"", QString("")},
    };
    for (const Case &c : cases) {
        QVariant v = resourceValueFromText(c.text);
        EXPECT_EQ(v, c.expected) << c.text;
        // The type is compared as well, so each case pins the exact QVariant type and not only an
        // equal value.
        EXPECT_EQ(v.typeId(), c.expected.typeId()) << c.text;
    }
}

TEST(PrefsReaderDeathTest, DefaultsLineWithoutAColonAborts)
{
    const char *const bad[] = {"*delay 30000", nullptr};
    // The death check runs in a child process and matches the message against its stderr.
    EXPECT_DEATH(PrefsReader::defaultsToDict(bad), "without a colon");
}

TEST_F(Reader, TypedReadsCoerceStoredValues)
{
    // Doubles round half away from zero for integers (2.5 to 3, -2.5 to -3). A string yields its
    // leading number ("7abc" to 7), so "True" and "x" read as 0. The boolean true reads as 1.
    struct Case { QVariant stored; int asInt; double asFloat; } cases[] = {
        {2.5, 3, 2.5}, {-2.5, -3, -2.5}, {QString("7abc"), 7, 7.0}, {QString("True"), 0, 0.0},
        {true, 1, 1.0}, {qlonglong(-4), -4, -4.0}, {QString("x"), 0, 0.0},
    };
    for (const Case &c : cases) {
        store("value", c.stored);
        EXPECT_EQ(reader.getIntegerResource("value"), c.asInt) << c.stored.toString().toStdString();
        EXPECT_DOUBLE_EQ(reader.getFloatResource("value"), c.asFloat) << c.stored.toString().toStdString();
    }
    // A stored string "True" is not a boolean, so it reads false. wander has nothing stored in
    // this domain and comes from its "Yes" default.
    store("value", QString("True"));
    EXPECT_FALSE(reader.getBooleanResource("value"));
    EXPECT_TRUE(reader.getBooleanResource("wander"));
}

TEST_F(Reader, IntegersOutOfRangeClampAndWarn)
{
    // The range is judged on the exact value; within it the value is narrowed to single precision.
    struct Case { QVariant stored; int expected; bool warns; } cases[] = {
        {1e12, INT_MAX, true}, {QString("1e12"), INT_MAX, true}, {-1e12, INT_MIN, true},
        {qlonglong(INT_MAX), INT_MAX, false}, {qlonglong(INT_MAX) + 1, INT_MAX, true},
        {qlonglong(INT_MIN), INT_MIN, false}, {qlonglong(INT_MIN) - 1, INT_MIN, true},
        {2147483647.4, INT_MAX, false}, {2147483647.5, INT_MAX, true},
        {qlonglong(16777217), 16777216, false}, {QString("nan"), 0, true},
    };
    // Example: 16777217 is 2^24+1, which single precision cannot hold, so it reads as 16777216
    // without a warning. 2147483647.5 is past INT_MAX, so it clamps and warns.
    for (const Case &c : cases) {
        store("value", c.stored);
        int got = 0;
        // The lambda sets got while stderrOf collects whatever the read prints.
        std::string err = stderrOf([&] { got = reader.getIntegerResource("value"); });
        EXPECT_EQ(got, c.expected) << c.stored.toString().toStdString();
        EXPECT_EQ(err.find("is out of the integer range") != std::string::npos, c.warns) << err;
    }
}

TEST_F(Reader, BooleanOfAnotherNumberWarnsAndUsesTheDefault)
{
    // wander falls back to its default Yes and Engine.quiet to the default of quiet, which is no.
    // undeclared has no default, so it reads false.
    struct Case { const char *name; QVariant stored; bool expected; } cases[] = {
        {"wander", qlonglong(2), true}, {"Engine.quiet", qlonglong(-1), false}, {"undeclared", 3.0, false},
    };
    for (const Case &c : cases) {
        // The value is stored under the part after the last dot, because a dotted name read falls
        // back to it; "Engine.quiet" stores "quiet".
        const char *key = strrchr(c.name, '.') ? strrchr(c.name, '.') + 1 : c.name;
        store(key, c.stored);
        bool got = !c.expected;
        std::string err = stderrOf([&] { got = reader.getBooleanResource(c.name); });
        EXPECT_EQ(got, c.expected) << c.name;
        // Exactly one warning line per read.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // The message quotes the name as asked, e.g. "Engine.quiet = -1 but should have been 0 or
        // 1; using its default".
        EXPECT_NE(err.find(std::string(c.name) + " = " + std::to_string(c.stored.toInt())
                           + " but should have been 0 or 1; using its default"),
                  std::string::npos)
            << err;
    }
}

TEST_F(Reader, StringReadsUnquoteAndExpandTheHomeDirectory)
{
    // Single quotes are removed, and then a leading "~/" takes HOME, so "'~/x'" expands too. A
    // bare "~" is left as it is.
    store("a", QString("'single quoted'"));
    EXPECT_EQ(str("a"), "single quoted");
    store("a", QString("~/Pictures"));
    EXPECT_EQ(str("a"), std::string(getenv("HOME")) + "/Pictures");
    store("a", QString("~"));
    EXPECT_EQ(str("a"), "~");
    store("a", QString("'~/x'"));
    EXPECT_EQ(str("a"), std::string(getenv("HOME")) + "/x");
    // Reading a numeric default as a string warns, yet still returns its text.
    std::string err = stderrOf([&] { EXPECT_EQ(str("delay"), "30000"); });
    EXPECT_NE(err.find("asked for delay as a string"), std::string::npos) << err;
    // Each read is a fresh copy the caller owns.
    char *one = reader.getStringResource("font");
    char *two = reader.getStringResource("font");
    EXPECT_NE(one, two);
    free(one);
    EXPECT_STREQ(two, "-*-helvetica-medium-r-normal-*-180-*");
    free(two);
}

TEST_F(Reader, DottedNamesFallBackToTheirLastParts)
{
    // "Engine.delay" finds delay. "Engine.name.with.dots" reaches the key name.with.dots, so the
    // fallback is not only the part after the last dot.
    EXPECT_EQ(reader.getIntegerResource("Engine.delay"), 30000);
    EXPECT_EQ(str("Engine.name.with.dots"), "value with spaces");
    // "Engine." has an empty last part: the read gives null and warns with the full name.
    std::string err = stderrOf([&] { EXPECT_EQ(str("Engine."), "(null)"); });
    EXPECT_NE(err.find("no preference \"Engine.\" [string]"), std::string::npos) << err;
}

TEST_F(Reader, MissingValuesWarnUnlessTheNameIsExempt)
{
    // background, fpsFont and count give null or zero without a warning. Missing integer and
    // boolean reads warn with the [float] tag, and a missing string read warns with [string].
    struct Case { std::function<void()> read; bool warns; const char *text; } cases[] = {
        {[&] { EXPECT_EQ(str("background"), "(null)"); }, false, ""},
        {[&] { EXPECT_EQ(str("fpsFont"), "(null)"); }, false, ""},
        {[&] { EXPECT_EQ(str("nothing"), "(null)"); }, true, "warning: no preference \"nothing\" [string]"},
        {[&] { EXPECT_EQ(reader.getFloatResource("count"), 0.0); }, false, ""},
        {[&] { EXPECT_EQ(reader.getIntegerResource("nothing"), 0); }, true, "warning: no preference \"nothing\" [float]"},
        {[&] { EXPECT_FALSE(reader.getBooleanResource("nothing")); }, true, "[float]"},
    };
    for (const Case &c : cases) {
        std::string err = stderrOf(c.read);
        if (c.warns)
            EXPECT_NE(err.find(c.text), std::string::npos) << err;
        else
            EXPECT_EQ(err, "");
    }
}

// delay and font have defaults and imageDirectory is exempt. Only "*undeclared" warns, once, with
// its leading '*' dropped.
TEST(PrefsReaderRegistration, SwitchesWithoutDefaultsWarnUnlessExempt)
{
    const XrmOptionDescRec options[] = {
        {"-delay", ".delay", XrmoptionSepArg, nullptr},
        {"-undeclared", "*undeclared", XrmoptionSepArg, nullptr},
        {"-font", ".font", XrmoptionSepArg, nullptr},
        {"-image-directory", ".imageDirectory", XrmoptionSepArg, nullptr},
        {nullptr, nullptr, 0, nullptr},
    };
    // The reader is built only for the warnings its constructor prints.
    std::string err = stderrOf([&] { PrefsReader reader(freshDomain("switches"), options, kDefaults); });
    EXPECT_EQ(err, "warning: \"undeclared\" is in options but not defaults\n");
}
