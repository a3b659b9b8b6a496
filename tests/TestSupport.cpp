/*
 * Shared helpers for the tests: paths to built saver bundles, views made through a bundle's
 * principal class, a set of unloadable bundles each paired with the error text it must produce,
 * captured standard error, per-test preference domain names, and resident-memory samples around
 * repeated start/stop cycles of a view. The bundle helpers report trouble through gtest
 * expectations and return null, so the calling test goes on and must check the result.
 */
#include "tests/TestSupport.h"

#include "platform/Bundle.h"
#include "platform/ScreenSaverView.h"
#include "tests/ResidentSize.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace TestSupport {

QString testSaverPath(const QString &name)
{
    // DROWSEL_TEST_SAVER_DIR is fixed when the tests are built; for "Bare" this gives "<that
    // dir>/Bare.saver".
    return QStringLiteral(DROWSEL_TEST_SAVER_DIR) + "/" + name + ".saver";
}

QString saverPath(const QString &name)
{
    return QStringLiteral(DROWSEL_SAVER_DIR) + "/" + name + ".saver";
}

std::unique_ptr<ScreenSaverView> makeView(const QString &bundlePath, const QRect &frame, bool isPreview)
{
    auto bundle = Bundle::open(bundlePath);
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void; the
    // test is marked failed and the caller gets nullptr.
    EXPECT_TRUE(bundle) << "no bundle at " << bundlePath.toStdString();
    if (!bundle)
        return nullptr;
    PrincipalClassFactory factory = bundle->principalClass();
    EXPECT_TRUE(factory) << bundle->loadError().toStdString();
    if (!factory)
        return nullptr;
    // The unique_ptr takes over the view the factory returns, so the caller owns it.
    return std::unique_ptr<ScreenSaverView>(factory(frame, isPreview));
}

void *bundleSymbol(const QString &bundlePath, const char *symbol)
{
    auto bundle = Bundle::open(bundlePath);
    return bundle ? bundle->dataPointerForName(QString::fromLatin1(symbol)) : nullptr;
}

namespace {

// Writes `info` to Contents/Info.json and, when `module` is given, copies it to
// Contents/Linux/`moduleCopy`. A failed ASSERT returns only from this void helper, so
// makeBrokenBundles carries on with the next bundle.
void writeBundle(const QString &path, const QByteArray &info, const QString &module = QString(),
                 const QString &moduleCopy = QString())
{
    QDir().mkpath(path + "/Contents/Linux");
    QFile f(path + "/Contents/Info.json");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(info);
    if (!module.isEmpty()) {
        ASSERT_TRUE(QFile::copy(module, path + "/Contents/Linux/" + moduleCopy));
    }
}

} // namespace

std::vector<BrokenBundle> makeBrokenBundles(const QString &dir)
{
    const QString bare = testSaverPath("Bare") + "/Contents/Linux/bare.so";
    QDir().mkpath(dir + "/outside");
    // This copy lies outside every bundle. Escape's relative path reaches it: from
    // dir/Escape.saver/Contents/Linux, "../../../" climbs to dir, giving dir/outside/evil.so.
    // Linked's symbolic link also points at it.
    QFile::copy(bare, dir + "/outside/evil.so");
    // The module exports bare_drowsel_function_table, but the expected text shows the loader looks
    // for notable_drowsel_function_table, so this bundle fails on the table.
    writeBundle(dir + "/Notable.saver", R"({"principalClass": "DrowselBareView", "module": "bare.so"})", bare, "bare.so");
    writeBundle(dir + "/Bare.saver", R"({"principalClass": "DrowselMissingView", "module": "bare.so"})", bare, "bare.so");
    writeBundle(dir + "/Classless.saver", R"({"module": "bare.so"})", bare, "bare.so");
    writeBundle(dir + "/Missing.saver", R"({"principalClass": "DrowselMissingView", "module": "missing.so"})");
    writeBundle(dir + "/Escape.saver",
                R"({"principalClass": "DrowselBareView", "module": "../../../outside/evil.so"})");
    // No module is copied here; its module file is the symbolic link made on the next line.
    writeBundle(dir + "/Linked.saver", R"({"principalClass": "DrowselBareView", "module": "bare.so"})");
    QFile::link(dir + "/outside/evil.so", dir + "/Linked.saver/Contents/Linux/bare.so");
    // Each reason is built from the same `dir`, so it matches the absolute paths the loader puts
    // in its messages.
    return {
        {"Notable", "no symbol \"notable_drowsel_function_table\" in " + dir + "/Notable.saver/Contents/Linux/bare.so"},
        {"Bare", "no symbol \"DrowselMissingView_create\""},
        {"Classless", "no principal class named in " + dir + "/Classless.saver/Contents/Info.json"},
        {"Missing", "no module file " + dir + "/Missing.saver/Contents/Linux/missing.so"},
        {"Escape", "module \"../../../outside/evil.so\" is not a file name in Contents/Linux"},
        {"Linked", "module \"bare.so\" leads outside Contents/Linux"},
    };
}

std::string stderrOf(const std::function<void()> &body)
{
    // gtest redirects file descriptor 2 itself, so writes from C stdio inside a bundle are caught
    // as well as C++ streams.
    testing::internal::CaptureStderr();
    body();
    return testing::internal::GetCapturedStderr();
}

QString freshDomain(const char *stem)
{
    // Named after the running test, so that a death-test child (which runs only that test) computes the
    // same names as its parent, whether the parent runs one test or all of them.
    static std::string lastTest;
    // The counter restarts for each test. For example, calls with stem "prefs" in FooTest.Bar give
    // ...prefs.FooTest.Bar.1 and then .2, and the next test starts again at 1.
    static int counter = 0;
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    // Outside any running test the name is "none".
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : std::string("none");
    if (name != lastTest) {
        lastTest = name;
        counter = 0;
    }
    // The two-string arg() fills %1 and %2 in one pass, so %3 is filled by a separate arg(int).
    return QStringLiteral("org.drowsel.test.%1.%2.%3")
        .arg(QString::fromLatin1(stem), QString::fromStdString(name))
        .arg(++counter);
}

namespace {

// With no event loop running, objects handed to deleteLater would pile up and read as growth.
// Deferred deletes are therefore sent at cycles 0, 100, 200, … and once more at the end.
void startStopCycles(ScreenSaverView *view, int n)
{
    for (int i = 0; i < n; ++i) {
        view->startAnimation();
        view->animateOneFrame();
        view->stopAnimation();
        if (i % 100 == 0)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

ResidentSizes residentAcrossRuns(ScreenSaverView *view, int warmUp, int cycles)
{
    // The warm-up cycles are not measured, so the later difference shows growth per run rather
    // than first-use caches.
    startStopCycles(view, warmUp);
    ResidentSizes sizes;
    sizes.before = residentKilobytes();
    startStopCycles(view, cycles);
    sizes.after = residentKilobytes();
    // Properties appear in gtest's XML output; a value of -1 means /proc/self/statm could not be
    // read.
    testing::Test::RecordProperty("resident_kib_before", int(sizes.before));
    testing::Test::RecordProperty("resident_kib_after", int(sizes.after));
    return sizes;
}

} // namespace TestSupport
