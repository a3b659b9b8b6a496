#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// The daemon's settings as it uses them, read from its preferences domain and checked: a value that cannot
// be used gives one line in `problems` (naming the key, the value and what is used instead) and its default.
// Times are in minutes; 0 means never.
struct DaemonSettings {
    static constexpr const char *kDomain = "org.drowsel.daemon";
    // The settings window's domain: its Savers tab's `selectedSaver` is the saver the daemon runs.
    static constexpr const char *kChoiceDomain = "org.drowsel.settings";
    static constexpr const char *kChoiceKey = "selectedSaver";
    // Times above this are refused: a day is longer than any idle wait anyone means.
    static constexpr double kMaxMinutes = 24 * 60;

    double timeoutMinutes = 10;
    // The saver chosen on the Savers tab, as installed; empty for the first installed one.
    QString saver;
    // Random among `savers` instead of the chosen one.
    bool random = false;
    // With random: a different saver on each monitor (`randomPerOutput`).
    bool perOutput = false;
    // The savers that random and cycle choose from; empty for all.
    QStringList savers;
    double cycleMinutes = 0;
    double blankMinutes = 0;
    double lockMinutes = 0;
    // Lock as soon as the saver starts (`lockMinutes` "start"); 0 minutes stays never, as older files mean it.
    bool lockAtStart = false;
    // On battery power: only blank the screen (the default), or run the saver as on mains power.
    bool saverOnBattery = false;
    QStringList problems;
    // Why the settings file could not be used at all (unreadable, not a plain file, not valid); empty when it
    // could, or when there is none.
    QString fileProblem;

    bool isRandom() const { return random; }
    // Random, and a different saver on each monitor.
    bool randomPerOutput() const { return random && perOutput; }

    // Checks `values` (as the preferences file gives them, with the Savers tab's `selectedSaver` among them)
    // against the installed saver names. An older file's `saver` (a name, or "random") is read when the
    // Savers tab has chosen nothing.
    static DaemonSettings fromValues(const QVariantMap &values, const QStringList &installed);
    // The daemon's domain's values and the Savers tab's choice, checked.
    static DaemonSettings load(const QStringList &installed);
    // The settings file (it may not exist yet).
    static QString filePath();
    // Moves an older file's own saver choice (the daemon's `saver`) to the Savers tab's key, unless that tab
    // has chosen already; "random" becomes `random`. Done by the settings window before its tabs read them.
    static void moveOlderChoice();

    // The effective values, in the preferences' own keys (`savers` as a comma list).
    QVariantMap toValues() const;
    // The savers random and cycle choose from: `savers`, or all installed ones when it is empty.
    QStringList pool(const QStringList &installed) const;

    // Minutes as milliseconds; 0 stays 0 (never).
    static qint64 toMs(double minutes) { return qint64(minutes * 60000.0 + 0.5); }
};
