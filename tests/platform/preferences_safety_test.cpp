// Preferences under stress: two writers at once, saves killed half-way, files that cannot be read, and
// values at the edges of what JSON can hold.
#include "platform/PreferencesFile.h"
#include "platform/UserDefaults.h"
#include "platform/UserDefaultsController.h"
#include "tests/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using TestSupport::freshDomain;

namespace {

// An empty array comes back when the file cannot be opened, so a missing file reads the same as an
// empty one.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders first, then truncates and writes; the ASSERT returns only from this
// helper.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Everything beside the preferences file except the file itself, its lock and a user's own backup.
QStringList strays(const QString &path)
{
    // Only names that start with the file's own name count, so unrelated files in the folder are
    // ignored. For d.json, a name such as d.json.saving-1 is listed, while d.json.lock and
    // d.json.backup are not.
    QFileInfo info(path);
    QStringList out;
    for (const QString &e : QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden))
        if (e.startsWith(info.fileName()) && e != info.fileName() && e != info.fileName() + ".lock"
            && e != info.fileName() + ".backup")
            out << e;
    return out;
}

// Runs `body` in a forked child; its return value becomes the child's exit status.
pid_t spawn(const std::function<int()> &body)
{
    // _exit skips atexit handlers and stdio flushing, so the child does not run or flush a second
    // time what the parent also owns.
    pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    return pid;
}

int exitStatusOf(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which lets tests tell a kill apart from a normal exit.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(PreferencesSafety, TwoProcessesSavingDifferentKeysAtOnceLoseNone)
{
    QString domain = freshDomain("writers");
    QString path = UserDefaults::forDomain(domain).filePath();
    int counts[2][2]; // per writer: a pipe for the number of keys it saved
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        ASSERT_EQ(pipe(counts[w]), 0);
        // Each writer runs for 2.5 s in its own process with its own UserDefaults, setting keys
        // w<w>.<n> one at a time. A failed set exits with 2; otherwise the count goes back through
        // the pipe.
        writers[w] = spawn([&, w] {
            UserDefaults &d = UserDefaults::forDomain(domain);
            auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
            int n = 0;
            while (std::chrono::steady_clock::now() < end) {
                if (!d.setObject(QStringLiteral("w%1.%2").arg(w).arg(n), qlonglong(n)))
                    return 2;
                ++n;
            }
            (void)!write(counts[w][1], &n, sizeof n);
            return 0;
        });
        // The parent closes its copy of each write end, so only the child holds it.
        close(counts[w][1]);
    }
    int saved[2] = {0, 0};
    for (int w = 0; w < 2; ++w) {
        // The read blocks until that writer has sent its count, which happens only after its 2.5 s
        // loop.
        ASSERT_EQ(read(counts[w][0], &saved[w], sizeof saved[w]), ssize_t(sizeof saved[w]));
        close(counts[w][0]);
        EXPECT_EQ(exitStatusOf(writers[w]), 0);
    }
    auto file = PreferencesFile::parse(readFile(path));
    ASSERT_TRUE(file);
    // The writers' keys never overlap, so the file must hold exactly their sum. If the writers
    // saved 40 and 37 keys, the file holds 77, each wN.n mapped to n; a lost update would leave
    // fewer.
    EXPECT_EQ(file->size(), saved[0] + saved[1]);
    for (int w = 0; w < 2; ++w) {
        EXPECT_GT(saved[w], 3);
        for (int n = 0; n < saved[w]; ++n)
            ASSERT_EQ(file->value(QStringLiteral("w%1.%2").arg(w).arg(n)), QVariant(qlonglong(n))) << w << "." << n;
    }
    EXPECT_TRUE(strays(path).isEmpty()) << strays(path).join(' ').toStdString();
    RecordProperty("keys_saved", saved[0] + saved[1]);
}

TEST(PreferencesSafety, ASaveKilledAnywhereLeavesAWholeFileAndTheNextSaveCleansUp)
{
    QString domain = freshDomain("killed");
    UserDefaults &d = UserDefaults::forDomain(domain);
    // Big enough values that a kill often lands inside a write.
    const QString filler(20000, QChar('x'));
    ASSERT_TRUE(d.setObject("base", filler));
    writeFile(d.filePath() + ".backup", "the user's own"); // named like a temporary file, never removed
    // A fixed seed gives the same kill times on every run.
    std::mt19937 random(6);
    int leftovers = 0;
    for (int attempt = 0; attempt < 12; ++attempt) {
        // The child saves endlessly, rewriting n and one of 40 keys chosen by n % 40, until
        // SIGKILL stops it.
        pid_t saver = spawn([&] {
            UserDefaults &child = UserDefaults::forDomain(domain);
            for (int n = 0;; ++n)
                child.setObjects({{"n", qlonglong(n)}, {QStringLiteral("k%1").arg(n % 40), filler}});
            return 0;
        });
        // The kill comes between 2000 and 31999 microseconds after the fork.
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 30000));
        kill(saver, SIGKILL);
        EXPECT_EQ(exitStatusOf(saver), -1);
        QString path = d.filePath();
        // Whatever moment the kill hit, the file on disk must parse and still hold base.
        auto file = PreferencesFile::parse(readFile(path));
        ASSERT_TRUE(file) << "attempt " << attempt;
        EXPECT_EQ(file->value("base").toString(), filler);
        // Leftovers of the killed save are counted before the next save, which must remove them
        // all.
        leftovers += int(strays(path).size());
        ASSERT_TRUE(d.setObject("after", qlonglong(attempt)));
        EXPECT_TRUE(strays(path).isEmpty()) << attempt << ": " << strays(path).join(' ').toStdString();
        auto after = PreferencesFile::parse(readFile(path));
        ASSERT_TRUE(after);
        EXPECT_EQ(after->value("after"), QVariant(qlonglong(attempt)));
        EXPECT_EQ(after->value("base").toString(), filler);
    }
    RecordProperty("leftovers_cleaned", leftovers);
    // The user's own file, although named like a temporary one, survived every cleanup.
    EXPECT_EQ(readFile(d.filePath() + ".backup"), "the user's own");
}

TEST(PreferencesSafety, AFileThatCannotBeReadIsNeverSavedOver)
{
    // Root reads any file whatever its mode, so the saving child drops to an unprivileged user first.
    QTemporaryDir home(QDir::tempPath() + "/drowsel-unreadable-XXXXXX");
    ASSERT_TRUE(home.isValid());
    QString domain = freshDomain("unreadable");
    QString path = home.path() + "/drowsel/" + domain + ".json";
    const QByteArray before = "{\n  \"delay\": 12\n}\n";
    writeFile(path, before);
    // Both folders are made writable for everyone so the unprivileged child can still work in
    // them; only the file itself is unreadable, with mode 0.
    ASSERT_EQ(chmod(QFile::encodeName(home.path()).constData(), 0777), 0);
    ASSERT_EQ(chmod(QFile::encodeName(home.path() + "/drowsel").constData(), 0777), 0);
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0), 0);
    // Exit 3 means privileges could not be dropped. Exit 0 requires both that the registered
    // default was used and that the save was refused; the pattern checks the one-line reason on
    // standard error.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                exit(3);
            setenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()).constData(), 1);
            UserDefaults &d = UserDefaults::forDomain(domain);
            d.registerDefaults({{"delay", qlonglong(30000)}});
            bool fellBack = d.objectForKey("delay") == QVariant(qlonglong(30000));
            bool saved = d.setObject("count", qlonglong(5));
            exit(fellBack && !saved ? 0 : 1);
        },
        testing::ExitedWithCode(0), "cannot save preferences: .*unreadable.*; the file is left as it is");
    // The parent still finds the file byte for byte as it was.
    EXPECT_EQ(readFile(path), before);
}

TEST(PreferencesSafety, ValuesComeBackExactly)
{
    const double negativeZero = -0.0;
    // Doubles are also compared bit by bit below, so -0.0 and the smallest denormal must come back
    // exactly, and 2.0 must stay apart from qlonglong(2).
    const QVariant values[] = {
        QVariant(negativeZero),
        QVariant(std::numeric_limits<qulonglong>::max()),
        QVariant(std::numeric_limits<qlonglong>::min()),
        QVariant(std::numeric_limits<double>::max()),
        QVariant(std::numeric_limits<double>::denorm_min()),
        QVariant(0.1),
        QVariant(2.0),
        QVariant(qlonglong(2)),
        QVariant(true),
        QVariant(QString(QChar(0xFEFF)) + "starts with a byte-order mark"),
        QVariant(QString(2, QChar(0xFEFF)) + "starts with two"),
        QVariant(QString::fromUtf8("caf\xc3\xa9 \xf0\x9f\x98\x80 \"q\"\n\\\t")),
        QVariant(QString()),
    };
    QString domain = freshDomain("exact");
    UserDefaults &d = UserDefaults::forDomain(domain);
    QVariantMap set;
    for (size_t i = 0; i < std::size(values); ++i)
        set.insert(QStringLiteral("v%1").arg(i), values[i]);
    // Keys that start with one or two byte-order marks must come back with those marks intact.
    set.insert(QString(QChar(0xFEFF)) + "key", qlonglong(1));
    set.insert(QString(2, QChar(0xFEFF)) + "key", qlonglong(2));
    ASSERT_TRUE(d.setObjects(set));
    auto file = PreferencesFile::parse(readFile(d.filePath()));
    ASSERT_TRUE(file);
    // -0.0 == 0.0 holds for doubles, so each value's type is checked as well, and each double is
    // also compared with memcmp.
    ASSERT_EQ(*file, set);
    for (auto it = set.cbegin(); it != set.cend(); ++it) {
        const QVariant &back = file->value(it.key());
        EXPECT_EQ(back.typeId(), it.value().typeId()) << it.key().toStdString();
        if (it.value().typeId() == QMetaType::Double) {
            double a = it.value().toDouble(), b = back.toDouble();
            EXPECT_EQ(memcmp(&a, &b, sizeof a), 0) << it.key().toStdString() << ": " << b;
        }
    }
    // A file that begins with a UTF-8 byte-order mark is not corrupt.
    writeFile(d.filePath(), "\xEF\xBB\xBF{\"bom\": 1}");
    // Reading a file with a leading mark must return the value and print no warning.
    std::string err = TestSupport::stderrOf([&] { EXPECT_EQ(d.objectForKey("bom"), QVariant(qlonglong(1))); });
    EXPECT_EQ(err, "");
}

TEST(PreferencesSafety, ValuesThatCannotComeBackAreRefusedWhenSet)
{
    QString lone(QChar(0xD800));
    // Each case holds a value that would not come back as it was: a non-finite double, a lone
    // surrogate in a value or in a key, or a list.
    struct Case { QString key; QVariant value; const char *says; } cases[] = {
        {"nan", std::numeric_limits<double>::quiet_NaN(), "not a finite number"},
        {"inf", std::numeric_limits<double>::infinity(), "not a finite number"},
        {"-inf", -std::numeric_limits<double>::infinity(), "not a finite number"},
        {"text", QString("a") + lone, "unpaired surrogate"},
        {"key" + lone, qlonglong(1), "unpaired surrogate"},
        {"list", QStringList{"a"}, "only booleans, numbers and texts"},
    };
    UserDefaults &d = UserDefaults::forDomain(freshDomain("refused"));
    ASSERT_TRUE(d.setObject("kept", qlonglong(1)));
    const QByteArray before = readFile(d.filePath());
    // The controller must refuse the same values and keep none of them pending.
    UserDefaultsController controller(d, {});
    for (const Case &c : cases) {
        // Both the direct setter and the controller must fail and name the reason on standard
        // error.
        std::string err = TestSupport::stderrOf([&] { EXPECT_FALSE(d.setObject(c.key, c.value)) << c.says; });
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        err = TestSupport::stderrOf([&] { EXPECT_FALSE(controller.setValue(c.key, c.value)) << c.says; });
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
    EXPECT_FALSE(controller.hasUnappliedChanges());
    // No refused value reached the file.
    EXPECT_EQ(readFile(d.filePath()), before);
}

TEST(PreferencesSafety, AHeldLockFailsTheSaveInOneLineNamingTheLockFile)
{
    UserDefaults &d = UserDefaults::forDomain(freshDomain("held"));
    ASSERT_TRUE(d.setObject("kept", qlonglong(1)));
    const QByteArray before = readFile(d.filePath());
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The child takes the lock, signals through the pipe, then sleeps in pause() until it is
    // killed.
    pid_t holder = spawn([&] {
        PreferencesFile::Lock lock(d.filePath());
        (void)!write(ready[1], "x", 1);
        pause();
        return 0;
    });
    char x;
    // Waiting for the byte ensures the lock is held before the save is tried.
    ASSERT_EQ(read(ready[0], &x, 1), 1);
    bool saved = true;
    std::string err = TestSupport::stderrOf([&] { saved = d.setObject("kept", qlonglong(2)); });
    kill(holder, SIGKILL);
    exitStatusOf(holder);
    EXPECT_FALSE(saved);
    EXPECT_NE(err.find((d.filePath() + ".lock is held by another process").toStdString()), std::string::npos) << err;
    // The only newline is the last character, so the failure is exactly one line.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    EXPECT_EQ(readFile(d.filePath()), before);
    // After the holder is killed, a save succeeds again.
    EXPECT_TRUE(d.setObject("kept", qlonglong(3))) << "the lock is free again";
}

TEST(PreferencesSafety, ALockFileThatIsALinkIsNotFollowed)
{
    QTemporaryDir elsewhere;
    UserDefaults &d = UserDefaults::forDomain(freshDomain("locklink"));
    ASSERT_TRUE(d.setObject("kept", qlonglong(1)));
    const QByteArray before = readFile(d.filePath());
    const QString target = elsewhere.path() + "/made-by-the-lock";
    // The lock file left by the first save is replaced by a link to a path that does not exist.
    ASSERT_TRUE(QFile::remove(d.filePath() + ".lock"));
    ASSERT_TRUE(QFile::link(target, d.filePath() + ".lock"));
    std::string err = TestSupport::stderrOf([&] { EXPECT_FALSE(d.setObject("kept", qlonglong(2))); });
    EXPECT_NE(err.find("cannot lock"), std::string::npos) << err;
    // Following the link would have created target; the save must fail without creating it.
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(readFile(d.filePath()), before);
}

TEST(PreferencesSafety, AFileItsUserMadeReadOnlyIsNotReplacedAndAWritableOneKeepsItsMode)
{
    UserDefaults &d = UserDefaults::forDomain(freshDomain("modes"));
    const QByteArray path = QFile::encodeName(d.filePath());
    ASSERT_TRUE(d.setObject("kept", qlonglong(1)));
    const QByteArray before = readFile(d.filePath());
    struct stat st;
    // 0444 and 0400 have no write bit, so each save is refused with a read-only message and the
    // mode is left as it was.
    for (mode_t mode : {0444, 0400}) {
        ASSERT_EQ(chmod(path.constData(), mode), 0);
        std::string err = TestSupport::stderrOf([&] { EXPECT_FALSE(d.setObject("kept", qlonglong(2))); });
        EXPECT_NE(err.find(d.filePath().toStdString() + " is read-only"), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        EXPECT_EQ(readFile(d.filePath()), before);
        ASSERT_EQ(stat(path.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
    // 0644 and 0200 are writable by the owner; each save succeeds, and the new file keeps the old
    // mode. The mode itself is saved as the value, so each round changes the file.
    for (mode_t mode : {0644, 0200}) {
        ASSERT_EQ(chmod(path.constData(), mode), 0);
        EXPECT_TRUE(d.setObject("kept", qlonglong(mode)));
        ASSERT_EQ(stat(path.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
}

TEST(PreferencesSafety, AFileThatIsALinkIsWrittenThroughToItsTarget)
{
    QTemporaryDir dotfiles;
    UserDefaults &d = UserDefaults::forDomain(freshDomain("linked"));
    const QString target = dotfiles.path() + "/drowsel/prefs.json";
    writeFile(target, "{\"kept\": 1}");
    QDir().mkpath(QFileInfo(d.filePath()).absolutePath());
    // A relative link, as dotfile managers make them, through a second link.
    ASSERT_EQ(symlink(QFile::encodeName(target).constData(), QFile::encodeName(d.filePath() + ".via").constData()), 0);
    ASSERT_EQ(symlink(QFile::encodeName(QFileInfo(d.filePath()).fileName() + ".via").constData(),
                      QFile::encodeName(d.filePath()).constData()),
              0);
    // The save goes through both links: both stay links, and the target gains added beside kept.
    ASSERT_TRUE(d.setObject("added", qlonglong(2)));
    EXPECT_TRUE(QFileInfo(d.filePath()).isSymLink());
    EXPECT_TRUE(QFileInfo(d.filePath() + ".via").isSymLink());
    auto file = PreferencesFile::parse(readFile(target));
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, (QVariantMap{{"kept", qlonglong(1)}, {"added", qlonglong(2)}}));
    // Only prefs.json is in the target's folder, so no temporary or lock file was left there.
    EXPECT_EQ(QDir(dotfiles.path() + "/drowsel").entryList(QDir::Files | QDir::Hidden), QStringList{"prefs.json"});
    EXPECT_TRUE(strays(d.filePath()).filter(".saving-").isEmpty());
    // A file that no longer parses is kept aside beside the target, and the links stay.
    writeFile(target, "{oops");
    // stderrOf only swallows the warning about the unparsable file.
    TestSupport::stderrOf([&] { d.objectForKey("kept"); });
    TestSupport::stderrOf([&] { ASSERT_TRUE(d.setObject("after", qlonglong(3))); });
    // The unparsable text is moved to target.corrupt, beside the target rather than the link, and
    // the new file starts from only the new key.
    EXPECT_EQ(readFile(target + ".corrupt"), "{oops");
    EXPECT_TRUE(QFileInfo(d.filePath()).isSymLink());
    EXPECT_EQ(PreferencesFile::parse(readFile(target)), (QVariantMap{{"after", qlonglong(3)}}));
}

// Anything but a plain file in the preferences file's place is refused in one line, at once: a FIFO would
// otherwise hold open() for ever, and a loop of links is not taken for "no file".
TEST(PreferencesSafety, AnythingButAPlainFileIsRefusedInOneLineWithoutBlocking)
{
    struct Case {
        const char *kind;
        std::function<void(const QString &)> make;
        const char *says;
    };
    const Case cases[] = {
        {"FIFO", [](const QString &p) { ASSERT_EQ(mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
         "not a plain file \\(a FIFO\\)"},
        {"folder", [](const QString &p) { ASSERT_TRUE(QDir().mkpath(p)); }, "not a plain file \\(a folder\\)"},
        {"device", [](const QString &p) { ASSERT_TRUE(QFile::link("/dev/zero", p)); }, "not a plain file \\(a device\\)"},
        {"socket",
         [](const QString &p) {
             // Bound beside the folder (a socket's path is short), the preferences file a link to it.
             const QByteArray at = QFile::encodeName(QFileInfo(p).absolutePath() + "/../s");
             int s = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un a = {};
             a.sun_family = AF_UNIX;
             // sun_path is a small fixed array that must also hold the terminating zero, hence the
             // size check before strcpy.
             ASSERT_LT(size_t(at.size()), sizeof a.sun_path);
             strcpy(a.sun_path, at.constData());
             ASSERT_EQ(bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
             ASSERT_TRUE(QFile::link(QFile::decodeName(at), p));
         },
         "not a plain file \\(a socket or a device\\)"},
        {"loop", [](const QString &p) { ASSERT_TRUE(QFile::link(p, p)); }, "a loop of symbolic links"},
    };
    // Each case gets its own temporary home and domain, so no node from one case is left in the
    // next case's way.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        QTemporaryDir home(QDir::tempPath() + "/drowsel-plain-XXXXXX");
        const QString domain = freshDomain("plain");
        const QString path = home.path() + "/drowsel/" + domain + ".json";
        ASSERT_TRUE(QDir().mkpath(home.path() + "/drowsel"));
        // make runs in the parent before the fork, so a failure here fails the test directly.
        c.make(path);
        // With XDG_CONFIG_HOME pointing at the temporary home, the child's preferences file is
        // path. It must fall back to the default and refuse the save, and the pattern requires
        // exactly the two warning lines with nothing after them.
        EXPECT_EXIT(
            {
                alarm(5); // a read that blocks ends the child with SIGALRM
                setenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()).constData(), 1);
                UserDefaults &d = UserDefaults::forDomain(domain);
                d.registerDefaults({{"delay", qlonglong(30000)}});
                const bool fellBack = d.objectForKey("delay") == QVariant(qlonglong(30000));
                exit(fellBack && !d.setObject("count", qlonglong(5)) ? 0 : 1);
            },
            testing::ExitedWithCode(0),
            std::string("warning: cannot read preferences file [^\n]*") + c.says +
                "; using defaults, and it will not be saved over\n[^\n]*cannot save preferences[^\n]*\n$");
    }
}
