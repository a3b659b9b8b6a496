#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <vector>

class Bundle;
class QComboBox;
class QMenuBar;
class QMessageBox;
class QProcess;
class RemoteSaverView;
class RunnerWindow;
class SaverDescriber;
struct SaverDescription;
class UserDefaultsController;

// drowsel-runner: savers in ordinary windows as previews, one window when there is a single saver, two side
// by side otherwise with a pop-up to choose the saver and a button for its preferences. No saver code runs
// here: each view draws in a child `drowsel` (a saver that crashes or hangs shows an error tile), a saver's
// preferences are built from what a child says of it, and full screen is a child too.
class SaverRunner : public QObject {
    Q_DECLARE_TR_FUNCTIONS(SaverRunner)

public:
    // `programDir` is where the program lies; the savers are looked for from there.
    explicit SaverRunner(const QString &programDir);
    ~SaverRunner() override;

    // Finds the savers and opens the windows. False, after saying where it looked, when there is no saver.
    bool applicationDidFinishLaunching();

    // The folder the savers come from and their names; empty with a message when no folder has one.
    QStringList listSaverBundleNames();
    // Replaces the saver in every window with a new instance of the named one.
    void loadSaver(const QString &name);
    // Loads the saver named in the preferences, or says it does not exist.
    void selectedSaverDidChange();
    // The preferences sheet of the saver in the window of `from` (a widget of it, or the window), once a
    // child has said what the saver's options are.
    void openPreferences(QWidget *from);
    // The about panel of the saver loaded last; shown, and owned by the application.
    QMessageBox *aboutPanel(QWidget *parent);
    // The current saver full screen on every monitor, until the first key, click or pointer motion.
    void enterFullScreen();
    // The child showing the saver full screen, while it runs (0 when none).
    qint64 fullScreenProcess() const;

    const QString &saverDir() const { return m_saverDir; }
    const QStringList &saverNames() const { return m_saverNames; }
    std::vector<RunnerWindow *> windows() const;
    const std::shared_ptr<Bundle> &saverBundle() const { return m_saverBundle; }

    // The saver view a widget belongs to: the first saver view, depth first, under its top level.
    static RemoteSaverView *find_saverView(QWidget *view);
    static RemoteSaverView *find_saverView_child(QWidget *view);
    // Replaces `from` by `to` in the titles of a menu bar's menus and items, submenus included.
    static void relabel_menus(QMenuBar *menubar, const QString &from, const QString &to);

private:
    RunnerWindow *makeWindow();
    QComboBox *makeMenu();
    void makeMenuBar(RunnerWindow *window);
    RemoteSaverView *makeSaverView(const QString &name);
    void showPreferences(RunnerWindow *window, RemoteSaverView *view, const SaverDescription &description);
    void leaveFullScreen();

    QString m_programDir;
    QString m_saverDir;
    QStringList m_saverNames;
    std::vector<QPointer<RunnerWindow>> m_windows;
    std::shared_ptr<Bundle> m_saverBundle;
    std::unique_ptr<UserDefaultsController> m_controller;
    std::vector<QComboBox *> m_popups;
    SaverDescriber *m_describer = nullptr;
    // The window whose preferences are being asked for.
    QPointer<RunnerWindow> m_preferencesFor;
    QProcess *m_fullScreen = nullptr;
    qint64 m_fullScreenPid = 0;
    int m_windowsMade = 0;
};
