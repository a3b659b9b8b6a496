// The daemon's settings as read from its preferences: each unusable value gives one line and its default.
#include "runner/DaemonSettings.h"

#include <gtest/gtest.h>

namespace {

const QStringList kInstalled{"Engine", "Patchwork"};

struct TimeCase {
    const char *key;
    QVariant value;
    double minutes;
    const char *problem; // empty when the value is taken
};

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
        const DaemonSettings s = DaemonSettings::fromValues({{c.key, c.value}}, kInstalled);
        EXPECT_DOUBLE_EQ(s.toValues().value(c.key).toDouble(), c.minutes);
        EXPECT_EQ(s.problems.join('\n').toStdString(), c.problem);
    }
}

TEST(DaemonSettings, AnUnknownSaverIsNamedWithTheClosestOneAndTheRunnersChoiceIsUsed)
{
    struct Case {
        const char *value;
        const char *saver;
        const char *problem;
    };
    const Case cases[] = {
        {"Patchwork", "Patchwork", ""},
        {"patchWORK", "Patchwork", ""},
        {"Random", "random", ""},
        {"random-per-output", "random-per-output", ""},
        {"", "", ""},
        {"Patchwrok", "", "saver: no saver is named \"Patchwrok\" (did you mean \"Patchwork\"?); using the runner's choice"},
        {"Engin", "", "saver: no saver is named \"Engin\" (did you mean \"Engine\"?); using the runner's choice"},
        {"Kaleidoscope", "", "saver: no saver is named \"Kaleidoscope\"; using the runner's choice"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const DaemonSettings s = DaemonSettings::fromValues({{"saver", QString(c.value)}}, kInstalled);
        EXPECT_EQ(s.saver.toStdString(), c.saver);
        EXPECT_EQ(s.problems.join('\n').toStdString(), c.problem);
    }
    EXPECT_EQ(DaemonSettings::fromValues({{"saver", 3}}, kInstalled).problems,
              QStringList{"saver: 3 is not a saver's name; using the runner's choice"});
}

TEST(DaemonSettings, TheChosenSaversRestrictThePoolAndUnknownOnesAreLeftOut)
{
    DaemonSettings s = DaemonSettings::fromValues({{"savers", "patchwork, Nope,,Patchwork"}}, kInstalled);
    EXPECT_EQ(s.savers, QStringList{"Patchwork"});
    EXPECT_EQ(s.pool(kInstalled), QStringList{"Patchwork"});
    EXPECT_EQ(s.problems, QStringList{"savers: no saver is named \"Nope\"; it is left out"});
    EXPECT_EQ(s.toValues().value("savers").toString(), "Patchwork");

    s = DaemonSettings::fromValues({{"savers", "Nope"}}, kInstalled);
    EXPECT_EQ(s.pool(kInstalled), kInstalled) << "no usable choice means all";
    EXPECT_EQ(DaemonSettings::fromValues({}, kInstalled).pool(kInstalled), kInstalled);
    EXPECT_EQ(DaemonSettings::fromValues({{"savers", false}}, kInstalled).problems,
              QStringList{"savers: false is not a list of saver names separated by commas; using all"});
}

TEST(DaemonSettings, EveryProblemIsOneLineAndTheRestIsStillRead)
{
    const DaemonSettings s = DaemonSettings::fromValues(
        {{"timeoutMinutes", -1}, {"saver", "Nope"}, {"blankMinutes", "2"}, {"lockMinutes", "later\nnow"}}, kInstalled);
    ASSERT_EQ(s.problems.size(), 3) << s.problems.join('\n').toStdString();
    for (const QString &line : s.problems)
        EXPECT_FALSE(line.contains('\n')) << line.toStdString();
    EXPECT_EQ(s.problems.last(), "lockMinutes: \"later\\nnow\" is not a number of minutes or \"never\"; using never");
    EXPECT_DOUBLE_EQ(s.blankMinutes, 2);
    EXPECT_DOUBLE_EQ(s.timeoutMinutes, 10);
}

} // namespace
