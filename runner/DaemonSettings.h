#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// The daemon's settings as it uses them, read from its preferences domain and checked: a value that cannot
// be used gives one line in `problems` (naming the key, the value and what is used instead) and its default.
// Times are in minutes; 0 means never.
struct DaemonSettings {
    static constexpr const char *kDomain = "org.drowsel.daemon";
    // Times above this are refused: a day is longer than any idle wait anyone means.
    static constexpr double kMaxMinutes = 24 * 60;

    double timeoutMinutes = 10;
    // A saver's name as installed, "random", "random-per-output" (random, and a different one on each
    // monitor), or empty for the runner's choice.
    QString saver;
    // The savers that random and cycle choose from; empty for all.
    QStringList savers;
    double cycleMinutes = 0;
    double blankMinutes = 0;
    double lockMinutes = 0;
    QStringList problems;

    bool isRandom() const { return saver == QLatin1String("random") || randomPerOutput(); }
    bool randomPerOutput() const { return saver == QLatin1String("random-per-output"); }

    // Checks `values` (as the preferences file gives them) against the installed saver names.
    static DaemonSettings fromValues(const QVariantMap &values, const QStringList &installed);
    // The daemon's domain's values, checked.
    static DaemonSettings load(const QStringList &installed);
    // The settings file (it may not exist yet).
    static QString filePath();

    // The effective values, in the preferences' own keys (`savers` as a comma list).
    QVariantMap toValues() const;
    // The savers random and cycle choose from: `savers`, or all installed ones when it is empty.
    QStringList pool(const QStringList &installed) const;

    // Minutes as milliseconds; 0 stays 0 (never).
    static qint64 toMs(double minutes) { return qint64(minutes * 60000.0 + 0.5); }
};
