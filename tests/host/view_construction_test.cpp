#include <drowsel/screenhack.h>
#include "platform/Bundle.h"
#include "platform/ScreenSaverView.h"
#include "platform/UserDefaults.h"
#include "tests/TestSupport.h"
#include "tests/bundles/TesthackTrace.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using TestSupport::bundleSymbol;
using TestSupport::makeView;
using TestSupport::testSaverPath;

namespace {

drowsel_function_table *table(const char *saver, const char *symbol)
{
    return static_cast<drowsel_function_table *>(bundleSymbol(testSaverPath(saver), symbol));
}

int countOptions(const XrmOptionDescRec *o)
{
    int n = 0;
    while (o[n].option)
        ++n;
    return n;
}

} // namespace

TEST(ViewConstruction, HackWithoutSwitchesOrDefaultsGetsTheBuiltInOnes)
{
    drowsel_function_table *t = table("Bare", "bare_drowsel_function_table");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->options, nullptr);
    auto view = makeView(testSaverPath("Bare"));
    ASSERT_TRUE(view);

    ASSERT_TRUE(t->options);
    ASSERT_EQ(countOptions(t->options), 12);
    EXPECT_STREQ(t->options[0].option, "-text-mode");
    EXPECT_STREQ(t->options[11].option, "-no-fps");
    EXPECT_STREQ(static_cast<const char *>(t->options[11].value), "False");
    const XrmOptionDescRec &end = t->options[12];
    EXPECT_TRUE(!end.option && !end.specifier && end.argKind == 0 && !end.value);

    QVariantMap registered = UserDefaults::forDomain("org.drowsel.Bare").registeredDefaults();
    EXPECT_EQ(registered.size(), 8);
    EXPECT_EQ(registered.value("doFPS"), QVariant(false));
    EXPECT_EQ(registered.value("doubleBuffer"), QVariant(true));
    EXPECT_EQ(registered.value("multiSample"), QVariant(false));
    EXPECT_EQ(registered.value("textMode"), QVariant(QString("date")));
    EXPECT_TRUE(registered.value("textURL").toString().endsWith("/statuses/public_timeline.atom"));
    EXPECT_EQ(registered.value("grabDesktopImages"), QVariant(true));
    EXPECT_EQ(registered.value("chooseRandomImages"), QVariant(false));
    EXPECT_EQ(registered.value("imageDirectory"), QVariant(QString("~/Pictures")));
    EXPECT_STREQ(getenv("DROWSEL_CLASSPATH"), "org.drowsel.Bare");
}

TEST(ViewConstruction, SetupRunsFirstAndTheHacksOwnDefaultsWin)
{
    drowsel_function_table *t = table("Testhack", "testhack_drowsel_function_table");
    auto *trace = static_cast<TesthackTrace *>(bundleSymbol(testSaverPath("Testhack"), "testhack_trace"));
    ASSERT_TRUE(t && trace);
    int setupsBefore = trace->setups;
    auto view = makeView(testSaverPath("Testhack"));
    ASSERT_TRUE(view);
    const XrmOptionDescRec *merged = t->options;
    auto second = makeView(testSaverPath("Testhack"));
    ASSERT_TRUE(second);
    // The table is set up once per process (by this test's first view, or an earlier test's) and never
    // rewritten by a later view.
    EXPECT_LE(trace->setups - setupsBefore, 1);
    EXPECT_EQ(t->options, merged);
    ASSERT_EQ(countOptions(t->options), 12 + 5);
    EXPECT_STREQ(t->options[12].option, "-delay");
    QVariantMap registered = UserDefaults::forDomain("org.drowsel.Testhack").registeredDefaults();
    EXPECT_EQ(registered.value("doFPS"), QVariant(true));
    EXPECT_EQ(registered.value("delay"), QVariant(qlonglong(30000)));
    EXPECT_STREQ(getenv("DROWSEL_CLASSPATH"), "org.drowsel.Testhack");
}

TEST(ViewConstructionDeathTest, UnsetPathBecomesResourcesThenBin)
{
    QString expected = testSaverPath("Bare") + "/Contents/Resources:/bin";
    EXPECT_EXIT(
        {
            unsetenv("PATH");
            auto view = makeView(testSaverPath("Bare"));
            const char *path = getenv("PATH");
            exit(path && expected == QString::fromLocal8Bit(path) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ViewConstructionDeathTest, RenamedBundleLooksUpTheRenamedSymbol)
{
    QTemporaryDir dir;
    QString renamed = dir.path() + "/Renamed.saver";
    ASSERT_EQ(QProcess::execute("cp", {"-r", testSaverPath("Testhack"), renamed}), 0);
    EXPECT_DEATH(makeView(renamed), "no symbol \"renamed_drowsel_function_table\" in bundle .*/Renamed.saver");
}

TEST(ViewConstruction, ALaterViewOfTheSameSaverKeepsOneCopyOfTheBuiltInSwitches)
{
    drowsel_function_table *t = table("Bare", "bare_drowsel_function_table");
    auto first = makeView(testSaverPath("Bare"));
    const XrmOptionDescRec *merged = t->options;
    auto second = makeView(testSaverPath("Bare"));
    EXPECT_EQ(t->options, merged);
    EXPECT_EQ(countOptions(t->options), 12);
}
