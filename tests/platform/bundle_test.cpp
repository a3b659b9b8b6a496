/*
 * Checks saver bundles, the platform log and the saver naming helpers. Bundle tests open real test
 * savers through TestSupport paths, or write a Contents/Info.json into a temporary folder with
 * writeInfo. They then check what Bundle::open reads, which module symbols and principal class it
 * finds, and the reason it gives when loading fails. The log tests check the one-line death
 * message of the assertion macros, and that a sink set with platform_set_log_sink takes the lines
 * until the previous sink is put back.
 */
#include "platform/Bundle.h"
#include "platform/PlatformLog.h"
#include "platform/UserDefaults.h"
#include "platform/ScreenSaverView.h"
#include "tests/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Creates bundlePath/Contents if needed and writes info as its Info.json, replacing any earlier
// file, so one folder can be reused for several cases. The ASSERT returns only from this helper,
// not from the calling test.
void writeInfo(const QString &bundlePath, const QByteArray &info)
{
    QDir().mkpath(bundlePath + "/Contents");
    QFile f(bundlePath + "/Contents/Info.json");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(info);
}

} // namespace

TEST(Bundle, ReadsInfoAndFindsItsModuleSymbolsAndClass)
{
    QString path = TestSupport::testSaverPath("Testhack");
    auto bundle = Bundle::open(path);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->name(), "Testhack");
    EXPECT_EQ(bundle->principalClassName(), "DrowselTesthackView");
    EXPECT_EQ(bundle->resourcePath(), path + "/Contents/Resources");
    EXPECT_TRUE(bundle->modulePath().endsWith("/Contents/Linux/testhack.so"));
    // The table symbol is derived from the bundle's file name, as functionTableSymbol shows below:
    // Testhack gives testhack_drowsel_function_table.
    EXPECT_TRUE(bundle->dataPointerForName("testhack_drowsel_function_table"));
    EXPECT_FALSE(bundle->dataPointerForName("no_such_symbol"));
    EXPECT_TRUE(bundle->principalClass());
}

TEST(Bundle, AnObjectKnowsTheBundleOfItsClass)
{
    auto view = TestSupport::makeView(TestSupport::testSaverPath("Bare"));
    ASSERT_TRUE(view);
    // Maps an object back to the bundle that supplied its class.
    auto bundle = Bundle::bundleForObject(view.get());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->bundlePath(), TestSupport::testSaverPath("Bare"));
    // Code outside any bundle has none.
    ScreenSaverView plain(QRect(0, 0, 10, 10), true);
    EXPECT_FALSE(Bundle::bundleForObject(&plain));
}

TEST(Bundle, MissingOrBrokenInfoIsNoBundle)
{
    EXPECT_FALSE(Bundle::open("/nonexistent/Thing.saver"));
    QTemporaryDir dir;
    // One text is cut off before its closing brace; the other is valid JSON whose top level is an
    // array rather than an object. Both must be refused, and each pass rewrites the same file.
    for (const QByteArray &info : {QByteArray("{\"name\": \"Odd\""), QByteArray("[\"Odd\"]")}) {
        writeInfo(dir.path() + "/Odd.saver", info);
        EXPECT_FALSE(Bundle::open(dir.path() + "/Odd.saver")) << info.constData();
    }
}

// A module that is not the bundle's own, or not a saver's, is refused before any of its code runs, with
// one line saying why.
TEST(Bundle, AModuleOutsideTheBundleOrWithoutItsTableOrFactoryIsALoadFailureWithItsReason)
{
    QTemporaryDir dir;
    // Each broken bundle still opens, because its Info is readable, but principalClass fails, and
    // loadError holds the expected reason on a single line.
    for (const TestSupport::BrokenBundle &broken : TestSupport::makeBrokenBundles(dir.path())) {
        SCOPED_TRACE(broken.name.toStdString());
        auto bundle = Bundle::open(dir.path() + "/" + broken.name + ".saver");
        ASSERT_TRUE(bundle);
        EXPECT_FALSE(bundle->principalClass());
        EXPECT_TRUE(bundle->loadError().contains(broken.reason)) << bundle->loadError().toStdString();
        EXPECT_FALSE(bundle->loadError().contains('\n'));
    }
    // /proc/self/maps lists the files mapped into this process, so the outside module appearing
    // there would mean it had been loaded.
    QFile maps("/proc/self/maps");
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains(QFile::encodeName(dir.path() + "/outside/evil.so")))
        << "a module outside its bundle was loaded";
}

TEST(Bundle, InfoIsReadByThePreferencesJsonReader)
{
    // Integers and doubles stay apart, as in preferences files; a byte-order mark is allowed.
    QTemporaryDir dir;
    // 18446744073709551615 is the largest unsigned 64-bit value, so it must come back as a
    // qulonglong. 2.0 must stay a Double while 2 stays an integer, and the list keeps its mixed
    // element types.
    writeInfo(dir.path() + "/Odd.saver", "\xEF\xBB\xBF{\"name\": \"Odd\", \"build\": 18446744073709551615,"
                                        " \"ratio\": 2.0, \"count\": 2, \"tags\": [\"a\", 1]}");
    auto bundle = Bundle::open(dir.path() + "/Odd.saver");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->name(), "Odd");
    EXPECT_EQ(bundle->info().value("build"), QVariant(qulonglong(18446744073709551615ull)));
    EXPECT_EQ(bundle->info().value("ratio").typeId(), QMetaType::Double);
    EXPECT_EQ(bundle->info().value("count"), QVariant(qlonglong(2)));
    EXPECT_EQ(bundle->info().value("tags"), QVariant(QVariantList{QString("a"), qlonglong(1)}));
}

static void failsOutright()
{
    DROWSEL_FAIL("already %s", "animating");
}

static void holdsBelowThree(int n)
{
    DROWSEL_ASSERT(n < 3, "n is %d", n);
}

// The expected text is a regex, so the leading asterisks are escaped; the file is named by its
// path from the project top, not by an absolute path.
TEST(PlatformLogDeathTest, AssertionNamesItsFunctionAndItsFileFromTheProjectTop)
{
    EXPECT_DEATH(failsOutright(),
                 "\\*\\*\\* Assertion failure in failsOutright, tests/platform/bundle_test.cpp: already animating");
    EXPECT_DEATH(holdsBelowThree(3), "Assertion failure in holdsBelowThree, tests/platform/bundle_test.cpp: n is 3");
    // An assertion that holds returns normally.
    holdsBelowThree(2);
}

// A sink takes the log's lines, each without its line end, until it is taken away; an assertion failure
// is never swallowed by one.
TEST(PlatformLog, ASinkTakesTheLinesAndAnAssertionStillReachesStandardError)
{
    std::vector<std::string> lines;
    PlatformLogSink before = platform_set_log_sink([&](const std::string &line) { lines.push_back(line); });
    // stderrOf captures standard error while the lambda runs. With the sink set, nothing reaches
    // it, and the trailing newline of "two\n" is dropped from the sink's line.
    std::string err = TestSupport::stderrOf([] { platform_log("one %d", 1); platform_log("two\n"); });
    EXPECT_DEATH(holdsBelowThree(5), "Assertion failure in holdsBelowThree, tests/platform/bundle_test.cpp: n is 5");
    // Putting the previous sink back sends later lines to standard error again, each ending in a
    // newline, as the last check shows.
    platform_set_log_sink(std::move(before));
    EXPECT_EQ(err, "");
    EXPECT_EQ(lines, (std::vector<std::string>{"one 1", "two"}));
    EXPECT_EQ(TestSupport::stderrOf([] { platform_log("three"); }), "three\n");
}

TEST(SaverNames, TableSymbolAndPreferencesDomain)
{
    // The symbol is the bundle's base name without folder or .saver suffix, lower-cased; an inner
    // dot is kept, so My.Odd.saver gives my.odd.
    EXPECT_EQ(Bundle::functionTableSymbol("/opt/savers/Engine.saver"), "engine_drowsel_function_table");
    EXPECT_EQ(Bundle::functionTableSymbol("My.Odd.saver"), "my.odd_drowsel_function_table");
    EXPECT_EQ(UserDefaults::saverDomain("Engine"), "org.drowsel.Engine");
    EXPECT_EQ(UserDefaults::progclassOfDomain("org.drowsel.Engine"), "Engine");
    // Only domains under org.drowsel. yield a progclass; any other domain gives an empty string.
    EXPECT_EQ(UserDefaults::progclassOfDomain("com.example.Engine"), "");
}
