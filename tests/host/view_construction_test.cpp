/*
 * Tests how a view is built from a saver bundle. The bundle's exported function table is found
 * under a symbol named after the bundle. The hack's switches are merged after twelve built-in ones
 * into a per-view array, and its defaults are registered over the built-in ones in the bundle's
 * domain. The view also sets DROWSEL_CLASSPATH and PATH. Tests that change process-wide state or
 * need the table as exported run in child processes and report through the exit code.
 */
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

#include <cstring>

using TestSupport::bundleSymbol;
using TestSupport::makeView;
using TestSupport::testSaverPath;

namespace {

drowsel_function_table *table(const char *saver, const char *symbol)
{
    // Gives null when the bundle exports no such symbol.
    return static_cast<drowsel_function_table *>(bundleSymbol(testSaverPath(saver), symbol));
}

int countOptions(const XrmOptionDescRec *o)
{
    int n = 0;
    // Counts entries up to the terminator, whose option is null; the terminator itself is not
    // counted.
    while (o[n].option)
        ++n;
    return n;
}

} // namespace

TEST(ViewConstruction, HackWithoutSwitchesOrDefaultsGetsTheBuiltInOnes)
{
    drowsel_function_table *t = table("Bare", "bare_drowsel_function_table");
    ASSERT_TRUE(t);
    auto view = makeView(testSaverPath("Bare"));
    ASSERT_TRUE(view);

    EXPECT_EQ(t->options, nullptr); // the exported table is left as it is
    const XrmOptionDescRec *merged = view->commandLineSwitches();
    ASSERT_TRUE(merged);
    // Twelve built-in switches, from -text-mode to -no-fps, whose value is "False".
    ASSERT_EQ(countOptions(merged), 12);
    EXPECT_STREQ(merged[0].option, "-text-mode");
    EXPECT_STREQ(merged[11].option, "-no-fps");
    EXPECT_STREQ(static_cast<const char *>(merged[11].value), "False");
    // The merged array ends with an all-zero record.
    const XrmOptionDescRec &end = merged[12];
    EXPECT_TRUE(!end.option && !end.specifier && end.argKind == 0 && !end.value);

    QVariantMap registered = UserDefaults::forDomain("org.drowsel.Bare").registeredDefaults();
    // A hack with no defaults still has the eight built-in ones registered.
    EXPECT_EQ(registered.size(), 8);
    EXPECT_EQ(registered.value("doFPS"), QVariant(false));
    EXPECT_EQ(registered.value("doubleBuffer"), QVariant(true));
    EXPECT_EQ(registered.value("multiSample"), QVariant(false));
    EXPECT_EQ(registered.value("textMode"), QVariant(QString("date")));
    EXPECT_TRUE(registered.value("textURL").toString().endsWith("/statuses/public_timeline.atom"));
    EXPECT_EQ(registered.value("grabDesktopImages"), QVariant(true));
    EXPECT_EQ(registered.value("chooseRandomImages"), QVariant(false));
    EXPECT_EQ(registered.value("imageDirectory"), QVariant(QString("~/Pictures")));
    // The variable holds the bundle's preferences domain name.
    EXPECT_STREQ(getenv("DROWSEL_CLASSPATH"), "org.drowsel.Bare");
}

TEST(ViewConstruction, SetupRunsFirstAndTheHacksOwnDefaultsWin)
{
    auto *trace = static_cast<TesthackTrace *>(bundleSymbol(testSaverPath("Testhack"), "testhack_trace"));
    ASSERT_TRUE(trace);
    int setupsBefore = trace->setups;
    auto view = makeView(testSaverPath("Testhack"));
    ASSERT_TRUE(view);
    auto second = makeView(testSaverPath("Testhack"));
    ASSERT_TRUE(second);
    // Once per view, each on its own copy of the table.
    EXPECT_EQ(trace->setups - setupsBefore, 2);
    const XrmOptionDescRec *merged = second->commandLineSwitches();
    // Each view owns its merged array.
    EXPECT_NE(merged, view->commandLineSwitches());
    // Testhack's five switches follow the twelve built-in ones, starting with -delay.
    ASSERT_EQ(countOptions(merged), 12 + 5);
    EXPECT_STREQ(merged[12].option, "-delay");
    QVariantMap registered = UserDefaults::forDomain("org.drowsel.Testhack").registeredDefaults();
    // Testhack's doFPS default of true replaces the built-in false.
    EXPECT_EQ(registered.value("doFPS"), QVariant(true));
    EXPECT_EQ(registered.value("delay"), QVariant(qlonglong(30000)));
    EXPECT_STREQ(getenv("DROWSEL_CLASSPATH"), "org.drowsel.Testhack");
}

TEST(ViewConstructionDeathTest, UnsetPathBecomesResourcesThenBin)
{
    QString expected = testSaverPath("Bare") + "/Contents/Resources:/bin";
    // Run in a child because unsetting PATH would affect every later test.
    EXPECT_EXIT(
        {
            unsetenv("PATH");
            auto view = makeView(testSaverPath("Bare"));
            const char *path = getenv("PATH");
            exit(path && expected == QString::fromLocal8Bit(path) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// The table is looked up under the bundle's own name: a renamed copy does not load, and says which symbol.
TEST(ViewConstruction, RenamedBundleLooksUpTheRenamedSymbol)
{
    QTemporaryDir dir;
    QString renamed = dir.path() + "/Renamed.saver";
    // The copy differs from Testhack only in its bundle name.
    ASSERT_EQ(QProcess::execute("cp", {"-r", testSaverPath("Testhack"), renamed}), 0);
    auto bundle = Bundle::open(renamed);
    ASSERT_TRUE(bundle);
    EXPECT_FALSE(bundle->principalClass());
    // The symbol is the lowercased bundle name plus "_drowsel_function_table", as with
    // "testhack_drowsel_function_table".
    EXPECT_TRUE(bundle->loadError().startsWith("no symbol \"renamed_drowsel_function_table\" in " + renamed + "/"))
        << bundle->loadError().toStdString();
}

// In a child process, so that the table is as the bundle exports it whatever earlier tests did.
TEST(ViewConstructionDeathTest, ViewsRunningAndShowingTheirSheetLeaveTheExportedTableAsItWas)
{
    // Testhack's setup fills switches and defaults, and its frame-rate overlay is on by default.
    drowsel_function_table *t = table("Testhack", "testhack_drowsel_function_table");
    ASSERT_TRUE(t);
    auto runTwoViews = [t] {
        drowsel_function_table exported;
        // A byte snapshot of the table before any view is made.
        memcpy(&exported, t, sizeof exported);
        {
            auto a = makeView(testSaverPath("Testhack")), b = makeView(testSaverPath("Testhack"));
            for (auto *view : {a.get(), b.get()}) {
                // The view is shown and animated without appearing on screen.
                view->setAttribute(Qt::WA_DontShowOnScreen);
                view->show();
                view->setDrawsEveryTick(true);
                view->startAnimation();
                view->animateOneFrame();
                view->animateOneFrame();
                delete view->configureSheet();
            }
            a->stopAnimation();
            b->stopAnimation();
        }
        // The exported table must have no switches, defaults or fps_cb of its own, and be
        // byte-equal afterwards. This shows that setup and drawing worked on per-view copies.
        bool pristine = !exported.options && !exported.defaults && !exported.fps_cb;
        exit(pristine && memcmp(&exported, t, sizeof exported) == 0 ? 0 : 1);
    };
    EXPECT_EXIT(runTwoViews(), testing::ExitedWithCode(0), "");
}
