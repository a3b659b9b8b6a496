// The per-user autostart entry: on writes an entry that runs the daemon, off the same entry hidden, which
// overrides the system's.
#include "runner/Autostart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Points XDG_CONFIG_HOME and XDG_CONFIG_DIRS at two temporary folders, so the autostart functions
// see only the user and system entries these tests create. TearDown puts the saved values back.
class AutostartTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid() && m_system.isValid());
        m_oldHome = qgetenv("XDG_CONFIG_HOME");
        m_oldDirs = qgetenv("XDG_CONFIG_DIRS");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_system.path()));
    }
    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", m_oldHome);
        qputenv("XDG_CONFIG_DIRS", m_oldDirs);
    }
    // A missing or unreadable file reads as an empty string, so the contains and startsWith checks
    // fail instead of erroring.
    static QString contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Each call truncates and rewrites the single system entry. `extra` is appended after the Exec
    // line, inside or after [Desktop Entry].
    void writeSystemEntry(const QByteArray &extra, const QByteArray &exec = "drowsel-daemon")
    {
        QDir().mkpath(m_system.path() + "/autostart");
        QFile f(m_system.path() + "/autostart/drowsel-daemon.desktop");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nType=Application\nExec=" + exec + "\n" + extra);
    }

    QTemporaryDir m_home, m_system;
    QByteArray m_oldHome, m_oldDirs;
};

// Turning it off must write a user entry carrying Hidden=true that shadows the system entry.
// Turning it on rewrites that entry without Hidden, and the system file is left in place.
TEST_F(AutostartTest, OnWritesAnEntryAndOffHidesItOverTheSystemOne)
{
    const QString user = m_home.path() + "/autostart/drowsel-daemon.desktop";
    EXPECT_EQ(autostartPath(), user);
    EXPECT_FALSE(autostartEnabled()) << "no entry anywhere";
    writeSystemEntry("");
    EXPECT_TRUE(autostartEnabled()) << "the system's entry starts it";

    QString error;
    ASSERT_TRUE(setAutostartEnabled(false, &error)) << error.toStdString();
    EXPECT_FALSE(autostartEnabled());
    EXPECT_TRUE(contents(user).contains("\nHidden=true\n")) << contents(user).toStdString();
    EXPECT_TRUE(contents(user).startsWith("[Desktop Entry]\n"));

    ASSERT_TRUE(setAutostartEnabled(true, &error)) << error.toStdString();
    EXPECT_TRUE(autostartEnabled());
    EXPECT_FALSE(contents(user).contains("Hidden")) << contents(user).toStdString();
    EXPECT_TRUE(contents(user).contains("\nExec=drowsel-daemon\n")) << contents(user).toStdString();
    EXPECT_TRUE(QFile::exists(m_system.path() + "/autostart/drowsel-daemon.desktop")) << "the system's entry was touched";
}

TEST_F(AutostartTest, AHiddenOrTurnedOffSystemEntryIsOff)
{
    // Both keys are checked against the same overwritten file, so each one is judged on its own.
    for (const char *extra : {"Hidden=true\n", "X-GNOME-Autostart-enabled=false\n"}) {
        SCOPED_TRACE(extra);
        writeSystemEntry(extra);
        EXPECT_FALSE(autostartEnabled());
    }
    // The Hidden key under [Other Group] must not count; only keys in [Desktop Entry] decide.
    writeSystemEntry("[Other Group]\nHidden=true\n");
    EXPECT_TRUE(autostartEnabled()) << "a key of another group counted";
}

// The system's entry (the one packaged) starts the daemon only where the desktop has no saver of its own; the
// user's entry, written when the user turns Drowsel on, starts it everywhere.
TEST_F(AutostartTest, OnlyTheSystemsEntryDefersToTheDesktopsSaver)
{
    QFile packaged(DROWSEL_SOURCE_DIR "/packaging/drowsel-daemon.desktop");
    ASSERT_TRUE(packaged.open(QIODevice::ReadOnly));
    QDir().mkpath(m_system.path() + "/autostart");
    ASSERT_TRUE(packaged.copy(m_system.path() + "/autostart/drowsel-daemon.desktop"));
    EXPECT_TRUE(autostartEnabled());
    EXPECT_TRUE(autostartDefersToDesktopSaver());
    // An Exec option that differs from the expected one by a single trailing letter must not count
    // as deferring.
    writeSystemEntry("", "drowsel-daemon --unless-desktop-saverx");
    EXPECT_FALSE(autostartDefersToDesktopSaver()) << "another option counted";

    for (bool on : {true, false}) {
        // Once a user entry exists, on or off, it overrides the system entry's option. The entry
        // is removed afterwards so the next pass starts again from the system entry alone.
        writeSystemEntry("", "drowsel-daemon --unless-desktop-saver");
        ASSERT_TRUE(setAutostartEnabled(on));
        EXPECT_EQ(autostartEnabled(), on);
        EXPECT_FALSE(autostartDefersToDesktopSaver()) << "the user's entry, " << (on ? "on" : "off");
        QFile::remove(autostartPath());
    }
}

TEST_F(AutostartTest, AnEntryThatCannotBeWrittenIsAnError)
{
    // A plain file where the autostart folder should be makes the folder impossible to create. The
    // error must name the user path, and with no entry anywhere, autostart stays off.
    QFile blocker(m_home.path() + "/autostart");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    QString error;
    EXPECT_FALSE(setAutostartEnabled(true, &error));
    EXPECT_TRUE(error.startsWith("cannot write " + autostartPath())) << error.toStdString();
    EXPECT_FALSE(autostartEnabled());
}

} // namespace
