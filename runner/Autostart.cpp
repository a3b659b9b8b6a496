/*
 * Reads and writes the desktop autostart entry that starts the daemon with the session. readEntry
 * parses the [Desktop Entry] section of one file into an Entry, and entryInEffect picks the user's
 * entry over the first system one that exists. The public queries read that entry's on flag and
 * Exec line. setAutostartEnabled always rewrites the user's entry in full: an enabled key when on,
 * Hidden=true when off, with the Exec command built by daemonCommand.
 */
#include "runner/Autostart.h"

#include "platform/PlatformLog.h"
#include "platform/PreferencesFile.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>

namespace {

const char kEntryName[] = "drowsel-daemon.desktop";
const char kUnlessDesktopSaver[] = "--unless-desktop-saver";

QString programName()
{
    // Log messages need a name even when the application has none set.
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("drowsel") : name;
}

// The folder that holds Drowsel's own configuration folder.
QString configHome()
{
    return QFileInfo(UserDefaults::configDirectory()).absolutePath();
}

QStringList systemEntries()
{
    // An unset or empty variable falls back to /etc/xdg, so a system entry can still be found.
    QString dirs = QFile::decodeName(qgetenv("XDG_CONFIG_DIRS"));
    if (dirs.isEmpty())
        dirs = "/etc/xdg";
    QStringList entries;
    // Each absolute folder gives one candidate, in order; empty and relative parts are skipped, so
    // "/etc/xdg::rel" gives only "/etc/xdg/autostart/drowsel-daemon.desktop".
    for (const QString &dir : dirs.split(':', Qt::SkipEmptyParts))
        if (dir.startsWith('/'))
            entries << dir + "/autostart/" + kEntryName;
    return entries;
}

struct Entry {
    bool exists = false;
    // Neither hidden nor turned off.
    bool on = false;
    QString exec;
};

Entry readEntry(const QString &path)
{
    Entry entry;
    QByteArray text;
    QString error;
    const PreferencesFile::ReadResult::Status read = PreferencesFile::readPlainFile(path, &text, &error);
    // Only an unreadable file is logged; any other status but Ok leaves exists false, so the
    // caller looks on to the next file.
    if (read == PreferencesFile::ReadResult::Unreadable)
        platform_log("%s: cannot read the autostart entry %s; taken as none", qPrintable(programName()),
                     qPrintable(error));
    if (read != PreferencesFile::ReadResult::Ok)
        return entry;
    // A file that exists counts as on until a key turns it off, so an entry with neither disabling
    // key starts the daemon.
    entry.exists = entry.on = true;
    bool inEntry = false;
    for (const QByteArray &bytes : text.split('\n')) {
        const QString line = QString::fromUtf8(bytes).trimmed();
        // Each header switches parsing on or off, so keys in any other section are ignored.
        if (line.startsWith('[')) {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // Either disabling key turns the entry off wherever it stands in the section; for Exec,
        // the last line that sets it wins.
        if ((key == "Hidden" && value == "true") || (key == "X-GNOME-Autostart-enabled" && value == "false"))
            entry.on = false;
        else if (key == "Exec")
            entry.exec = value;
    }
    return entry;
}

// The entry the session's autostart runs: the user's, else the first system one.
Entry entryInEffect()
{
    // A user entry that exists hides every system one, even when it is off; this is how
    // Hidden=true silences the system's entry.
    Entry user = readEntry(autostartPath());
    if (user.exists)
        return user;
    for (const QString &path : systemEntries())
        if (Entry system = readEntry(path); system.exists)
            return system;
    return Entry();
}

// An argument of Exec, quoted when it needs to be.
QString execArgument(const QString &arg)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An argument without any reserved character is written as it is.
    if (!std::any_of(arg.begin(), arg.end(), [](QChar c) { return reserved.contains(c); }))
        return arg;
    QString quoted = arg;
    // Example: a$b becomes a\$b here, then a\\$b once each backslash is doubled, and is written as
    // "a\\$b" with its quotes.
    for (const char *c : {"\\", "\"", "`", "$"})
        quoted.replace(c, QString("\\") + c);
    // Inside a desktop entry's value, each backslash is itself written twice.
    quoted.replace("\\", "\\\\");
    return '"' + quoted + '"';
}

// The daemon as the entry runs it: by name when the one on PATH is the one beside this program, else by path.
QString daemonCommand()
{
    const QString beside = QCoreApplication::applicationDirPath() + "/drowsel-daemon";
    // Without an executable copy beside this program, the bare name is left to the session's PATH
    // lookup.
    if (!QFileInfo(beside).isExecutable())
        return "drowsel-daemon";
    const QString onPath = QStandardPaths::findExecutable("drowsel-daemon");
    // Canonical paths are compared, so a symlink on PATH that leads to the copy beside this
    // program also counts as the same daemon.
    if (!onPath.isEmpty() && QFileInfo(onPath).canonicalFilePath() == QFileInfo(beside).canonicalFilePath())
        return "drowsel-daemon";
    return execArgument(QFileInfo(beside).absoluteFilePath());
}

} // namespace

QString autostartPath()
{
    return configHome() + "/autostart/" + kEntryName;
}

bool autostartEnabled()
{
    return entryInEffect().on;
}

bool autostartDefersToDesktopSaver()
{
    const Entry entry = entryInEffect();
    // The flag counts only as a whole space-separated word of Exec, and only while the entry is
    // on.
    return entry.on && entry.exec.split(' ', Qt::SkipEmptyParts).contains(kUnlessDesktopSaver);
}

bool setAutostartEnabled(bool on, QString *error)
{
    const QString path = autostartPath();
    // A folder that cannot be made shows up as a failure to open the file below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write leaves the old entry as it was.
    QSaveFile f(path);
    QByteArray text = "[Desktop Entry]\n"
                      "Type=Application\n"
                      "Name=Drowsel screen saver\n"
                      "Comment=Starts the chosen screen saver when the session is idle\n"
                      "Exec=" + daemonCommand().toUtf8() + "\n"
                      "Icon=drowsel\n"
                      "NoDisplay=true\n";
    text += on ? "X-GNOME-Autostart-enabled=true\n" : "Hidden=true\n";
    // A short write counts as a failure as well, and the reason comes from the save file's error
    // string.
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit()) {
        if (error)
            *error = QString("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}
