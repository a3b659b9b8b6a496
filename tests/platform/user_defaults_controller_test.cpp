/*
 * Tests an editing layer over one preferences domain. The controller holds pending values,
 * starting from its initial map, and they reach the domain's file only on save(), or on each
 * setValue() once setAppliesImmediately(true) is set. revert() drops pending edits, while
 * revertToInitialValues() makes the next save remove the saved keys. Observers are registered per
 * key and hear only values that were written. A write that fails is reported on stderr, returns
 * false and notifies no one.
 */
#include "platform/UserDefaults.h"
#include "platform/UserDefaultsController.h"
#include "tests/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Each test gets a domain of its own with delay and wander registered, and the same map is handed
// to each controller as its initial values.
struct ControllerFixture : testing::Test {
    UserDefaults &defaults = UserDefaults::forDomain(TestSupport::freshDomain("controller"));
    QVariantMap initial{{"delay", qlonglong(30000)}, {"wander", true}};
    ControllerFixture() { defaults.registerDefaults(initial); }
};

} // namespace

TEST_F(ControllerFixture, EditsWaitForSaveAndRevertDropsThem)
{
    UserDefaultsController c(defaults, initial);
    c.setValue("delay", qlonglong(10));
    EXPECT_EQ(c.value("delay"), QVariant(qlonglong(10)));
    EXPECT_EQ(defaults.objectForKey("delay"), QVariant(qlonglong(30000)));
    c.revert();
    EXPECT_EQ(c.value("delay"), QVariant(qlonglong(30000)));
    c.setValue("delay", qlonglong(20));
    c.save();
    EXPECT_FALSE(c.hasUnappliedChanges());
    EXPECT_EQ(defaults.persistentObjectForKey("delay"), QVariant(qlonglong(20)));
}

TEST_F(ControllerFixture, RevertToInitialValuesRemovesSavedValuesOnSave)
{
    UserDefaultsController c(defaults, initial);
    ASSERT_TRUE(defaults.setObject("wander", false));
    // The controller shows the initial true at once, but the saved false stays in the domain until
    // save() removes it.
    c.revertToInitialValues();
    EXPECT_EQ(c.value("wander"), QVariant(true));
    EXPECT_EQ(defaults.objectForKey("wander"), QVariant(false));
    c.save();
    EXPECT_FALSE(defaults.persistentObjectForKey("wander").isValid());
    EXPECT_EQ(defaults.objectForKey("wander"), QVariant(true));
}

TEST_F(ControllerFixture, AppliesImmediatelyWritesEachEditAndObserversHearOfIt)
{
    UserDefaultsController c(defaults, initial);
    std::vector<QVariant> heard;
    int id = c.addObserver("delay", [&](const QString &, const QVariant &v) { heard.push_back(v); });
    c.setAppliesImmediately(true);
    c.setValue("delay", qlonglong(42));
    EXPECT_EQ(defaults.persistentObjectForKey("delay"), QVariant(qlonglong(42)));
    c.setValue("wander", false); // another key: not heard
    c.removeObserver(id);
    c.setValue("delay", qlonglong(43));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], QVariant(qlonglong(42)));
}

TEST_F(ControllerFixture, AFailedSaveIsReportedAndObserversHearNothing)
{
    UserDefaultsController c(defaults, initial);
    c.setAppliesImmediately(true);
    int heard = 0;
    c.addObserver("delay", [&](const QString &, const QVariant &) { ++heard; });
    // A folder where the file should be: it cannot be read, so it is not saved over.
    ASSERT_TRUE(QDir().mkpath(defaults.filePath()));
    std::string err = TestSupport::stderrOf([&] { EXPECT_FALSE(c.setValue("delay", qlonglong(7))); });
    EXPECT_NE(err.find("cannot save preferences"), std::string::npos) << err;
    TestSupport::stderrOf([&] { EXPECT_FALSE(c.revertToInitialValues()); });
    EXPECT_EQ(heard, 0);
    // The failed edit is not kept as the controller's value either, so it still shows the
    // registered 30000.
    EXPECT_EQ(c.value("delay"), QVariant(qlonglong(30000)));
    // Once the folder is gone the same kind of edit is written, and the observer hears it exactly
    // once.
    ASSERT_TRUE(QDir().rmdir(defaults.filePath()));
    EXPECT_TRUE(c.setValue("delay", qlonglong(8)));
    EXPECT_EQ(heard, 1);
}
