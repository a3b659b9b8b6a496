// The daemon's settings as read from its preferences: each unusable value gives one line and its default.
#include "runner/DaemonSettings.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The installed savers. Problem lines name "Engine", the first of them, as the saver used instead
// of an unknown one.
const QStringList kInstalled{"Engine", "Patchwork"};

struct TimeCase {
    const char *key;
    QVariant value;
    double minutes;
    const char *problem; // empty when the value is taken
};

// Numbers and numeric strings, even with spaces around them, are taken up to 1440, and "never"
// counts in any case. Negatives, other text and booleans fall back to 10 minutes for the timeout
// and to never (0) for the other keys.
TEST(DaemonSettings, TimesAreMinutesZeroOrNeverMeansNeverAndBadOnesFallBack)
{
    const TimeCase cases[] = {
        {"timeoutMinutes", 5, 5, ""},
        {"timeoutMinutes", 0.05, 0.05, ""},
        {"timeoutMinutes", 0, 0, ""},
        {"timeoutMinutes", "Never", 0, ""},
        {"timeoutMinutes", " 2.5 ", 2.5, ""},
        {"timeoutMinutes", 1440, 1440, ""},
        {"timeoutMinutes", -3, 10, "timeoutMinutes: -3 is negative (0 or \"never\" means never); using 10"},
        {"timeoutMinutes", -0.01, 10, "timeoutMinutes: -0.01 is negative (0 or \"never\" means never); using 10"},
        {"timeoutMinutes", "soon", 10, "timeoutMinutes: \"soon\" is not a number of minutes or \"never\"; using 10"},
        {"timeoutMinutes", true, 10, "timeoutMinutes: true is not a number of minutes or \"never\"; using 10"},
        {"timeoutMinutes", 1441, 10, "timeoutMinutes: 1441 is more than a day (1440 minutes); using 10"},
        {"cycleMinutes", 3, 3, ""},
        {"cycleMinutes", "x", 0, "cycleMinutes: \"x\" is not a number of minutes or \"never\"; using never"},
        {"blankMinutes", 0.02, 0.02, ""},
        {"blankMinutes", -1, 0, "blankMinutes: -1 is negative (0 or \"never\" means never); using never"},
        {"lockMinutes", "NEVER", 0, ""},
        {"lockMinutes", 7, 7, ""},
        {"lockMinutes", "", 0, "lockMinutes: \"\" is not a number of minutes or \"never\"; using never"},
    };
    for (const TimeCase &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.toString().toStdString());
        // Each case reads a single key, so problems holds at most that key's line.
        const DaemonSettings s = DaemonSettings::fromValues({{c.key, c.value}}, kInstalled);
        // Never reads back as 0 through toValues, so "Never" and 0 compare equal here.
        EXPECT_DOUBLE_EQ(s.toValues().value(c.key).toDouble(), c.minutes);
        // Joining no problems gives "", the value of a taken case.
        EXPECT_EQ(s.problems.join('\n').toStdString(), c.problem);
    }
}

// The saver is the Savers tab's choice; an older file's own `saver` counts only while that tab chose nothing,
// and the runner's last saver only while neither did.
TEST(DaemonSettings, TheSaverIsTheSaversTabsChoiceAndOlderKeysAreReadWhileItHasNone)
{
    struct Case {
        QVariantMap values;
        const char *saver;
        bool random;
        const char *problem;
    };
    // selectedSaver outranks saver, which outranks runnerSaver. Names match in any case and come
    // back spelt as installed: "patchWORK" gives "Patchwork". "Random" as saver turns random on
    // unless random is stored as false. A near miss gets a suggestion: "Patchwrok" suggests
    // "Patchwork", while "Kaleidoscope" gets none. A rejected name leaves saver empty.
    const Case cases[] = {
        {{{"selectedSaver", "Patchwork"}}, "Patchwork", false, ""},
        {{{"selectedSaver", "patchWORK"}, {"saver", "Engine"}}, "Patchwork", false, ""},
        {{{"selectedSaver", "Patchwork"}, {"runnerSaver", "Engine"}}, "Patchwork", false, ""},
        {{{"saver", "Patchwork"}, {"runnerSaver", "Engine"}}, "Patchwork", false, ""},
        {{{"runnerSaver", "Patchwork"}}, "Patchwork", false, ""},
        {{{"saver", "Random"}}, "", true, ""},
        {{{"saver", "random"}, {"random", false}}, "", false, ""},
        {{{"selectedSaver", "Engine"}, {"random", true}}, "Engine", true, ""},
        {{}, "", false, ""},
        {{{"selectedSaver", "Patchwrok"}},
         "",
         false,
         "selectedSaver: no saver is named \"Patchwrok\" (did you mean \"Patchwork\"?); using \"Engine\""},
        {{{"saver", "Engin"}}, "", false, "saver: no saver is named \"Engin\" (did you mean \"Engine\"?); using \"Engine\""},
        {{{"selectedSaver", "Kaleidoscope"}}, "", false, "selectedSaver: no saver is named \"Kaleidoscope\"; using \"Engine\""},
        {{{"selectedSaver", 3}}, "", false, "selectedSaver: 3 is not a saver's name; using \"Engine\""},
        {{{"random", "yes"}}, "", false, "random: \"yes\" is not true or false; using false"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QJsonDocument(QJsonObject::fromVariantMap(c.values)).toJson(QJsonDocument::Compact).toStdString());
        const DaemonSettings s = DaemonSettings::fromValues(c.values, kInstalled);
        EXPECT_EQ(s.saver.toStdString(), c.saver);
        EXPECT_EQ(s.random, c.random);
        EXPECT_EQ(s.problems.join('\n').toStdString(), c.problem);
    }
}

// Lock "start" locks as the saver starts; 0 stays never, as older files mean it. On battery: blank unless told.
TEST(DaemonSettings, LockAtTheStartAndOnBatteryAreRead)
{
    struct Case {
        QVariantMap values;
        bool atStart;
        double lockMinutes;
        bool saverOnBattery;
        const char *problem;
    };
    // "start" sets lockAtStart with 0 minutes, while a stored 0 stays never. onBattery accepts
    // "saver" or "blank", and anything else is reported and read as "blank".
    const Case cases[] = {
        {{}, false, 0, false, ""},
        {{{"lockMinutes", "start"}}, true, 0, false, ""},
        {{{"lockMinutes", 0}}, false, 0, false, ""},
        {{{"lockMinutes", 2}, {"onBattery", "saver"}}, false, 2, true, ""},
        {{{"onBattery", "blank"}}, false, 0, false, ""},
        {{{"onBattery", "always"}}, false, 0, false, "onBattery: \"always\" is neither \"saver\" nor \"blank\"; using \"blank\""},
    };
    for (const Case &c : cases) {
        const DaemonSettings s = DaemonSettings::fromValues(c.values, kInstalled);
        EXPECT_EQ(s.lockAtStart, c.atStart);
        EXPECT_DOUBLE_EQ(s.lockMinutes, c.lockMinutes);
        EXPECT_EQ(s.saverOnBattery, c.saverOnBattery);
        EXPECT_EQ(s.problems.join('\n').toStdString(), c.problem);
    }
}

// A different saver on each monitor is a kind of random: it holds only when random is on.
TEST(DaemonSettings, PerOutputGoesWithRandom)
{
    struct Case {
        QVariantMap values;
        bool perOutput;
        const char *problem;
    };
    // randomPerOutput holds only with random on. Stored true with random false reads false without
    // a problem.
    const Case cases[] = {
        {{{"random", true}, {"randomPerOutput", true}}, true, ""},
        {{{"random", false}, {"randomPerOutput", true}}, false, ""},
        {{{"random", true}}, false, ""},
        {{{"random", true}, {"randomPerOutput", "both"}}, false, "randomPerOutput: \"both\" is not true or false; using false"},
    };
    for (const Case &c : cases) {
        const DaemonSettings s = DaemonSettings::fromValues(c.values, kInstalled);
        EXPECT_EQ(s.randomPerOutput(), c.perOutput);
        EXPECT_EQ(s.problems.join('\n').toStdString(), c.problem);
    }
}

TEST(DaemonSettings, TheChosenSaversRestrictThePoolAndUnknownOnesAreLeftOut)
{
    // The list is split at commas, names are matched in any case, and empty items are skipped.
    // Trace: "patchwork" becomes "Patchwork", "Nope" gets one line and is left out, "" is skipped,
    // and the second "Patchwork" adds nothing, giving {"Patchwork"}.
    DaemonSettings s = DaemonSettings::fromValues({{"savers", "patchwork, Nope,,Patchwork"}}, kInstalled);
    EXPECT_EQ(s.savers, QStringList{"Patchwork"});
    EXPECT_EQ(s.pool(kInstalled), QStringList{"Patchwork"});
    EXPECT_EQ(s.problems, QStringList{"savers: no saver is named \"Nope\"; it is left out"});
    EXPECT_EQ(s.toValues().value("savers").toString(), "Patchwork");

    // When no listed name is installed, the pool is every installed saver rather than none.
    s = DaemonSettings::fromValues({{"savers", "Nope"}}, kInstalled);
    EXPECT_EQ(s.pool(kInstalled), kInstalled) << "no usable choice means all";
    EXPECT_EQ(DaemonSettings::fromValues({}, kInstalled).pool(kInstalled), kInstalled);
    // A value that is not a string is rejected as a whole, and the pool falls back to all.
    EXPECT_EQ(DaemonSettings::fromValues({{"savers", false}}, kInstalled).problems,
              QStringList{"savers: false is not a list of saver names separated by commas; using all"});
}

TEST(DaemonSettings, EveryProblemIsOneLineAndTheRestIsStillRead)
{
    // Four values give three problems. "2" for blankMinutes is a numeric string, so it is taken.
    // The others still fall back one by one, and the valid key is read.
    const DaemonSettings s = DaemonSettings::fromValues(
        {{"timeoutMinutes", -1}, {"selectedSaver", "Nope"}, {"blankMinutes", "2"}, {"lockMinutes", "later\nnow"}},
        kInstalled);
    ASSERT_EQ(s.problems.size(), 3) << s.problems.join('\n').toStdString();
    for (const QString &line : s.problems)
        EXPECT_FALSE(line.contains('\n')) << line.toStdString();
    // The newline inside the bad value is written as backslash-n, so the problem stays on one
    // line.
    EXPECT_EQ(s.problems.last(), "lockMinutes: \"later\\nnow\" is not a number of minutes or \"never\"; using never");
    EXPECT_DOUBLE_EQ(s.blankMinutes, 2);
    EXPECT_DOUBLE_EQ(s.timeoutMinutes, 10);
}

} // namespace
