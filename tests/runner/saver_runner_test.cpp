// drowsel-runner driven through its real windows, with saver bundles linked into temporary folders.
#include "runner/RunnerWindow.h"
#include "runner/SaverRunner.h"
#include "tests/InLanguage.h"
#include "tests/runner/HostileDescriptions.h"

#include "platform/Bundle.h"
#include "platform/UserDefaults.h"
#include "runner/RemoteSaverView.h"
#include "tests/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

namespace {

bool waitFor(const std::function<bool()> &done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The command line of a process, its arguments joined by spaces.
QString commandLine(qint64 pid)
{
    QFile f(QString("/proc/%1/cmdline").arg(pid));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).replace(QChar(0), ' ').trimmed() : QString();
}

// Whether a process is there and not yet ended (an ended one may wait as a zombie for a parent to reap it).
bool running(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray s = stat.readAll();
    return s.mid(s.lastIndexOf(')') + 2, 1) != "Z";
}

// Whether a view draws: its child has shown frames, and more keep coming.
bool draws(RemoteSaverView *view)
{
    if (!waitFor([&] { return view->framesShown() > 0; }))
        return false;
    const qint64 shown = view->framesShown();
    return waitFor([&] { return view->framesShown() > shown + 2; });
}

QStringList menuTexts(QMenuBar *bar)
{
    QStringList texts;
    for (QAction *menu : bar->actions())
        for (QAction *item : menu->menu()->actions())
            texts << item->text();
    return texts;
}

// A fresh folder per test, kept until the process ends: a saver module stays loaded under the path it
// was first opened from, and its views find their bundle from that path.
QTemporaryDir &freshRoot()
{
    static std::vector<std::unique_ptr<QTemporaryDir>> roots;
    roots.push_back(std::make_unique<QTemporaryDir>(QDir::tempPath() + "/drowsel-runner-XXXXXX"));
    return *roots.back();
}

class SaverRunnerTest : public testing::Test {
protected:
    QTemporaryDir &root = freshRoot();
    QByteArray oldPath = qgetenv("PATH");
    std::unique_ptr<SaverRunner> runner;

    void SetUp() override
    {
        QDir(root.path()).mkpath("bin");
        QDir(root.path()).mkpath("savers");
        // The runner's savers are drawn by the `drowsel` beside it.
        QFile::link(DROWSEL_BIN_DIR "/drowsel", dir("bin") + "/drowsel");
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.path() + "/data"));
        qunsetenv("DROWSEL_SAVER_PATH");
        qunsetenv("SELECTED_SAVER");
        qunsetenv("DROWSEL_STANDALONE");
        UserDefaults &prefs = UserDefaults::forDomain(kRunnerDomain);
        prefs.setObjects({{"selectedSaverName", QVariant()}, {"DrowselWindow0", QVariant()}, {"DrowselWindow1", QVariant()}});
    }
    void TearDown() override
    {
        runner.reset();
        qputenv("PATH", oldPath);
    }
    QString dir(const char *sub) const { return root.path() + "/" + sub; }
    void install(const QString &name, const char *sub = "savers", const QString &as = QString())
    {
        ASSERT_TRUE(QFile::link(TestSupport::testSaverPath(name), dir(sub) + "/" + (as.isEmpty() ? name + ".saver" : as)));
    }
    std::string start()
    {
        runner = std::make_unique<SaverRunner>(dir("bin"));
        bool started = false;
        std::string err = TestSupport::stderrOf([&] { started = runner->applicationDidFinishLaunching(); });
        EXPECT_TRUE(started) << err;
        return err;
    }
    RunnerWindow *window(int i) const { return runner->windows().at(size_t(i)); }
    RemoteSaverView *view(int i) const { return SaverRunner::find_saverView(window(i)); }
    QComboBox *popup(int i) const { return window(i)->findChild<QComboBox *>("saverPopup"); }
    // Opens the preferences of window 0's saver from its menu; its sheet, once a child has described it.
    QDialog *openPreferences()
    {
        for (QAction *menu : window(0)->menuBar()->actions())
            for (QAction *item : menu->menu()->actions())
                if (item->text() == "Preferences…")
                    item->trigger();
        waitFor([&] { return window(0)->findChild<QDialog *>(); });
        return window(0)->findChild<QDialog *>();
    }
};

TEST_F(SaverRunnerTest, OneSaverGetsOneWindowWithoutControlsAndRunsStandalone)
{
    install("Testhack");
    start();
    ASSERT_EQ(runner->windows().size(), 1u);
    EXPECT_EQ(window(0)->findChildren<QComboBox *>().size(), 0);
    EXPECT_EQ(window(0)->findChildren<QPushButton *>().size(), 0);
    EXPECT_STREQ(getenv("DROWSEL_STANDALONE"), "1");
    EXPECT_EQ(window(0)->windowTitle(), "Testhack");
    EXPECT_TRUE(menuTexts(window(0)->menuBar()).contains("About Testhack"));
    // The host view puts its own resources in front of it later.
    EXPECT_TRUE(qgetenv("PATH").endsWith(QFile::encodeName(dir("savers")) + ":" + oldPath)) << qgetenv("PATH").constData();
    // It draws in a child, which finds it where the runner did.
    EXPECT_TRUE(draws(view(0)));
    EXPECT_TRUE(commandLine(view(0)->processId()).endsWith("-- Testhack"));
}

// With nothing chosen yet, or a choice whose saver has gone, the first installed saver shows in both
// windows; the stored choice stays as it was.
TEST_F(SaverRunnerTest, WithoutAnInstalledChoiceTheFirstSaverShows)
{
    struct Case {
        QVariant stored;
        std::string says;
    };
    const Case cases[] = {
        {QVariant(), ""},
        {"Gone", "drowsel-runner: Saver \"Gone\" does not exist; showing Bare\n"},
    };
    install("Testhack");
    install("Bare");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        UserDefaults::forDomain(kRunnerDomain).setObject("selectedSaverName", c.stored);
        EXPECT_EQ(start(), c.says);
        ASSERT_EQ(runner->windows().size(), 2u);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(window(i)->windowTitle(), "Bare");
            EXPECT_EQ(view(i)->objectName(), "");
            ASSERT_TRUE(popup(i));
            EXPECT_EQ(popup(i)->count(), 2);
            EXPECT_EQ(popup(i)->currentText(), "Bare");
            EXPECT_TRUE(window(i)->findChild<QPushButton *>("preferencesButton"));
        }
        EXPECT_NE(view(0), view(1));
        EXPECT_EQ(getenv("DROWSEL_STANDALONE"), nullptr);
        EXPECT_EQ(UserDefaults::forDomain(kRunnerDomain).persistentObjectForKey("selectedSaverName"), c.stored);
        // Side by side: the first window to the left of the second.
        EXPECT_LT(window(0)->geometry().right(), window(1)->geometry().left());
        runner.reset();
    }
}

TEST_F(SaverRunnerTest, SelectedSaverFromTheEnvironmentIsShownInBothAndStored)
{
    install("Testhack");
    install("Bare");
    qputenv("SELECTED_SAVER", "Bare");
    std::string err = start();
    qunsetenv("SELECTED_SAVER");
    EXPECT_NE(err.find("selecting saver Bare"), std::string::npos) << err;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(window(i)->windowTitle(), "Bare");
        EXPECT_EQ(popup(i)->currentText(), "Bare");
        EXPECT_EQ(view(i)->objectName(), "");
        // Quitting ends the runner, not only the saver on show.
        EXPECT_TRUE(menuTexts(window(i)->menuBar()).contains("Quit Drowsel Runner"));
        EXPECT_FALSE(menuTexts(window(i)->menuBar()).join(' ').contains("Quit Bare"));
    }
    EXPECT_NE(view(0), view(1));
    EXPECT_EQ(UserDefaults::forDomain(kRunnerDomain).persistentObjectForKey("selectedSaverName"), QVariant("Bare"));
}

TEST_F(SaverRunnerTest, FolderWithoutSaversIsPassedOver)
{
    QDir(dir("savers")).mkpath("Nothing");
    QFile(dir("savers") + "/readme.txt").open(QIODevice::WriteOnly);
    install("Testhack", "bin");
    install("Bare", "bin", "Bare.SAVER");
    start();
    EXPECT_EQ(runner->saverDir(), dir("bin"));
    EXPECT_EQ(runner->saverNames(), QStringList({"Bare", "Testhack"}));
}

TEST_F(SaverRunnerTest, NoSaverAnywhereSaysWhereItLookedAndExits)
{
    EXPECT_EXIT(
        {
            qputenv("HOME", QFile::encodeName(root.path()));
            qunsetenv("XDG_DATA_HOME");
            SaverRunner r(dir("bin"));
            exit(r.applicationDidFinishLaunching() ? 0 : 1);
        },
        testing::ExitedWithCode(1),
        "no \\.saver bundles found in: ~/savers/, ~/lib/drowsel/savers/, ~/bin/, ~/\\.local/share/drowsel/savers/, "
        "/usr/local/lib/drowsel/savers/, /usr/lib/drowsel/savers/\n");
}

TEST_F(SaverRunnerTest, ChoosingInOnePopupChangesBothWindowsAndTitles)
{
    install("Testhack");
    install("Bare");
    qputenv("SELECTED_SAVER", "Bare");
    start();
    qunsetenv("SELECTED_SAVER");
    RemoteSaverView *before = view(1);
    popup(0)->setFocus();
    QTest::keyClick(popup(0), Qt::Key_Down);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(window(i)->windowTitle(), "Testhack");
        EXPECT_EQ(popup(i)->currentText(), "Testhack");
        EXPECT_TRUE(menuTexts(window(i)->menuBar()).contains("About Testhack"));
    }
    EXPECT_NE(view(1), before);
    EXPECT_EQ(UserDefaults::forDomain(kRunnerDomain).persistentObjectForKey("selectedSaverName"), QVariant("Testhack"));
}

TEST_F(SaverRunnerTest, CancelLeavesTheHackAloneAndOkRestartsIt)
{
    install("Testhack");
    start();
    ASSERT_TRUE(draws(view(0)));
    for (const char *button : {"Cancel", "OK"}) {
        SCOPED_TRACE(button);
        const qint64 child = view(0)->processId();
        QDialog *sheet = openPreferences();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        for (QPushButton *b : sheet->findChildren<QPushButton *>())
            if (b->text() == button)
                b->click();
        const bool ok = QByteArray(button) == "OK";
        waitFor([&] { return !window(0)->findChild<QDialog *>() && view(0)->processId() != child; }, 1000);
        EXPECT_EQ(view(0)->processId() != child, ok);
        EXPECT_TRUE(draws(view(0)));
    }
}

// The sheet is titled after the saver and stands beside the preview it configures, which shows each
// pending change at once and goes back to the stored value on Cancel.
TEST_F(SaverRunnerTest, PreferencesStandBesideTheirPreviewWhichShowsEachChange)
{
    install("Testhack");
    install("Bare");
    UserDefaults &prefs = UserDefaults::forDomain("org.drowsel.Testhack");
    prefs.setObject("wander", true);
    qputenv("SELECTED_SAVER", "Testhack");
    start();
    qunsetenv("SELECTED_SAVER");
    for (RunnerWindow *w : runner->windows())
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    ASSERT_TRUE(draws(view(0)));
    QDialog *sheet = openPreferences();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    EXPECT_EQ(sheet->windowTitle().toStdString(), "Testhack Preferences");
    EXPECT_FALSE(sheet->frameGeometry().intersects(window(0)->frameGeometry()))
        << sheet->frameGeometry().x() << " " << window(0)->frameGeometry().x();

    // The change restarts the preview with the pending value for that run only.
    QCheckBox *wander = sheet->findChild<QCheckBox *>();
    ASSERT_TRUE(wander);
    wander->click();
    EXPECT_TRUE(waitFor([&] { return commandLine(view(0)->processId()).contains("\"wander\": false"); }))
        << commandLine(view(0)->processId()).toStdString();
    EXPECT_EQ(prefs.objectForKey("wander"), false);
    EXPECT_EQ(prefs.persistentObjectForKey("wander"), true);
    const qint64 edited = view(0)->processId();
    for (QPushButton *b : sheet->findChildren<QPushButton *>())
        if (b->text() == "Cancel")
            b->click();
    EXPECT_TRUE(waitFor([&] { return view(0)->processId() != edited && view(0)->processId() != 0; }));
    EXPECT_FALSE(commandLine(view(0)->processId()).contains("--resources"));
    EXPECT_EQ(prefs.objectForKey("wander"), true);
    prefs.removeObject("wander");
}

// In German and French the windows' menus, their button and the preferences sheet speak the language.
TEST_F(SaverRunnerTest, WindowsSpeakTheUsersLanguage)
{
    install("Testhack");
    install("Bare");
    qputenv("SELECTED_SAVER", "Testhack");
    const struct {
        const char *language;
        QStringList menus, items;
        const char *button, *sheetTitle, *cancel;
    } cases[] = {
        {"de", {"Datei", "Ansicht", "Hilfe"}, {"Einstellungen …", "Schließen", "Vollbild", "Über Testhack"},
         "Einstellungen", "Einstellungen für Testhack", "Abbrechen"},
        {"fr", {"Fichier", "Affichage", "Aide"}, {"Préférences…", "Fermer", "Plein écran", "À propos de Testhack"},
         "Préférences", "Préférences de Testhack", "Annuler"},
    };
    for (const auto &c : cases) {
        InLanguage in(c.language);
        start();
        QStringList menus;
        for (QAction *menu : window(0)->menuBar()->actions())
            menus << menu->text();
        EXPECT_EQ(menus, c.menus) << c.language;
        const QStringList items = menuTexts(window(0)->menuBar());
        for (const QString &item : c.items)
            EXPECT_TRUE(items.contains(item)) << c.language << ": " << qPrintable(items.join(", "));
        EXPECT_EQ(window(0)->findChild<QPushButton *>("preferencesButton")->text().toStdString(), c.button);
        runner->openPreferences(window(0));
        // The options come from what a child says of the saver.
        waitFor([&] { return window(0)->findChild<QDialog *>(); });
        auto *sheet = window(0)->findChild<QDialog *>();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->windowTitle().toStdString(), c.sheetTitle);
        QStringList buttons;
        for (QPushButton *b : sheet->findChildren<QPushButton *>())
            buttons << b->text();
        EXPECT_TRUE(buttons.contains(QString::fromUtf8(c.cancel))) << qPrintable(buttons.join(", "));
        sheet->close();
        runner.reset();
    }
    qunsetenv("SELECTED_SAVER");
}

TEST_F(SaverRunnerTest, FramesComeBackFromThePreferencesFileAndOntoAScreen)
{
    install("Testhack");
    install("Bare");
    UserDefaults &prefs = UserDefaults::forDomain(kRunnerDomain);
    prefs.setObjects({{"DrowselWindow0", "40 60 520 430"}, {"DrowselWindow1", "-9000 -9000 520 430"}});
    start();
    EXPECT_EQ(window(0)->geometry(), QRect(40, 60, 520, 430));
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window(1)->geometry().center())) << window(1)->geometry().x();
    EXPECT_EQ(window(1)->geometry().size(), QSize(520, 430));
    window(0)->setGeometry(QRect(50, 70, 600, 450));
    window(0)->saveFrame();
    EXPECT_EQ(prefs.persistentObjectForKey("DrowselWindow0"), QVariant("50 70 600 450"));
    // A runner that ends before a move has settled (on a signal) still saves where the window went.
    window(1)->setGeometry(QRect(30, 40, 610, 460));
    runner.reset();
    EXPECT_EQ(prefs.persistentObjectForKey("DrowselWindow1"), QVariant("30 40 610 460"));
}

// A bundle that cannot be loaded, a module that crashes as it loads and a saver that crashes as it starts each
// show why in both windows, and the runner goes on to the next choice.
TEST_F(SaverRunnerTest, BrokenOrCrashingSaversAreShownAsErrorsAndTheRunnerGoesOn)
{
    install("Testhack");
    install("Crasher");
    ASSERT_TRUE(QFile::link(DROWSEL_HOSTILE_SAVER_DIR "/Wreck.saver", dir("savers") + "/Wreck.saver"));
    std::vector<TestSupport::BrokenBundle> broken = TestSupport::makeBrokenBundles(dir("savers"));
    broken.push_back({"Wreck", "Wreck crashed (signal 11: segmentation fault)"});
    broken.push_back({"Crasher", "Crasher crashed (signal 11: segmentation fault)"});
    start();
    for (const TestSupport::BrokenBundle &b : broken) {
        SCOPED_TRACE(b.name.toStdString());
        emit popup(1)->activated(popup(1)->findData(b.name));
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(waitFor([&] { return view(i)->state() == RemoteSaverView::State::Failed; }));
            EXPECT_TRUE(view(i)->failureReason().contains(b.reason)) << view(i)->failureReason().toStdString();
        }
    }
    // The next choice runs as usual.
    emit popup(1)->activated(popup(1)->findData("Testhack"));
    EXPECT_TRUE(draws(view(0)));
    EXPECT_TRUE(draws(view(1)));
}

// A description the sheet cannot be built from: Preferences shows why in one line, both windows go on
// drawing, and the saver's preferences stay as they were.
TEST_F(SaverRunnerTest, HostileDescriptionShowsWhyAndTheWindowsGoOn)
{
    for (const HostileDescription &d : hostileDescriptions()) {
        SCOPED_TRACE(d.name);
        QTemporaryDir &fresh = freshRoot();
        qputenv("XDG_DATA_HOME", QFile::encodeName(fresh.path() + "/data"));
        QDir(fresh.path()).mkpath("bin");
        QFile::link(DROWSEL_BIN_DIR "/drowsel", fresh.path() + "/bin/drowsel");
        hostileTesthack(fresh.path() + "/savers", d.xml);
        ASSERT_TRUE(QFile::link(TestSupport::testSaverPath("Bare"), fresh.path() + "/savers/Bare.saver"));
        qputenv("DROWSEL_SAVER_PATH", QFile::encodeName(fresh.path() + "/savers"));
        qputenv("SELECTED_SAVER", "Testhack");
        runner = std::make_unique<SaverRunner>(fresh.path() + "/bin");
        TestSupport::stderrOf([&] { ASSERT_TRUE(runner->applicationDidFinishLaunching()); });
        qunsetenv("SELECTED_SAVER");
        qunsetenv("DROWSEL_SAVER_PATH");
        ASSERT_EQ(runner->windows().size(), 2u);
        UserDefaults &prefs = UserDefaults::forDomain("org.drowsel.Testhack");
        prefs.setObjects({{"wander", false}});
        QFile file(prefs.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray before = file.readAll();
        file.close();

        QMessageBox *failure = nullptr;
        std::string log = TestSupport::stderrOf([&] {
            runner->openPreferences(window(0));
            waitFor([&] { return failure = window(0)->findChild<QMessageBox *>("sheetFailure"); });
        });
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find(d.says), std::string::npos) << log;
        ASSERT_TRUE(failure);
        EXPECT_TRUE(failure->text().startsWith("The preferences of Testhack cannot be shown: ")) << failure->text().toStdString();
        EXPECT_TRUE(failure->text().contains(d.says)) << failure->text().toStdString();
        // The saver itself, in both windows.
        EXPECT_TRUE(draws(view(0)));
        EXPECT_TRUE(draws(view(1)));
        failure->reject();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        file.close();
        runner.reset();
    }
}

TEST_F(SaverRunnerTest, AboutPanelShowsTheBundleInfo)
{
    install("Testhack");
    start();
    QMessageBox *about = runner->aboutPanel(window(0));
    std::shared_ptr<Bundle> bundle = runner->saverBundle();
    ASSERT_TRUE(bundle);
    EXPECT_EQ(about->windowTitle(), "About Testhack");
    EXPECT_TRUE(about->text().contains("Testhack"));
    EXPECT_TRUE(about->text().contains(bundle->infoString("shortVersion")));
    EXPECT_TRUE(about->text().contains(bundle->infoString("copyright").toHtmlEscaped()));
    EXPECT_EQ(about->informativeText(), bundle->infoString("getInfoString").toHtmlEscaped());
    delete about;
}

} // namespace

namespace {

// Full screen is a child `drowsel --fullscreen` of the saver on show, bounded like the others: it ends with
// the runner, with all it started.
TEST_F(SaverRunnerTest, FullScreenIsAChildThatEndsWithTheRunner)
{
    install("Testhack");
    start();
    for (QAction *menu : window(0)->menuBar()->actions())
        for (QAction *item : menu->menu()->actions())
            if (item->text() == "Full Screen")
                item->trigger();
    const qint64 child = runner->fullScreenProcess();
    ASSERT_GT(child, 0);
    EXPECT_TRUE(waitFor([&] { return commandLine(child).endsWith("--fullscreen -- Testhack"); }));
    runner.reset();
    EXPECT_FALSE(running(child));
}

// No saver code runs in the runner: a saver that hangs as it starts leaves it able to end at once on SIGTERM,
// taking its children with it.
TEST(SaverRunnerProgram, EndsAtOnceOnSigtermWhateverItsSaverDoes)
{
    QTemporaryDir root;
    QDir(root.path()).mkpath("savers");
    ASSERT_TRUE(QFile::link(TestSupport::testSaverPath("Sleeper"), root.path() + "/savers/Sleeper.saver"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DROWSEL_SAVER_PATH", root.path() + "/savers");
    env.insert("XDG_CONFIG_HOME", root.path() + "/config");
    env.insert("XDG_DATA_HOME", root.path() + "/data");
    QProcess runner;
    runner.setProcessEnvironment(env);
    runner.start(DROWSEL_BIN_DIR "/drowsel-runner");
    ASSERT_TRUE(runner.waitForStarted());
    // Its saver's child is up (hanging in its start) before the signal comes.
    qint64 child = 0;
    waitFor([&] {
        for (const QString &pid : QDir("/proc").entryList(QDir::Dirs))
            if (commandLine(pid.toLongLong()).contains("--serve-frames") && commandLine(pid.toLongLong()).endsWith("-- Sleeper"))
                child = pid.toLongLong();
        return child != 0;
    });
    ASSERT_GT(child, 0);
    QTest::qWait(500);
    QElapsedTimer t;
    t.start();
    ::kill(pid_t(runner.processId()), SIGTERM);
    ASSERT_TRUE(runner.waitForFinished(1000)) << t.elapsed();
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_EQ(runner.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(runner.exitCode(), 0);
    EXPECT_TRUE(waitFor([&] { return !running(child); }, 1000));
}

} // namespace
