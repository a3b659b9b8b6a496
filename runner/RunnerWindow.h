#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

class QLayout;

// One window of drowsel-runner: a saver view (or what stands in for it), with the pop-up and the
// Preferences button around it when there is a choice of savers. It remembers its frame under an
// autosave name in the runner's preferences.
class RunnerWindow : public QMainWindow {
public:
    RunnerWindow();
    ~RunnerWindow() override;

    // What the window shows in the saver's place, and the layout that holds it.
    QWidget *shownView() const { return m_shown; }
    void setShownView(QWidget *view, QLayout *holder);
    // Puts `view` where the shown view was; the old one is stopped and deleted.
    void replaceShownView(QWidget *view);
    // The preferences sheet open on this window, if any.
    QPointer<QWidget> sheet;

    void setFrameAutosaveName(const QString &name);
    // Takes the frame saved under the autosave name, brought back onto a monitor when none shows it.
    bool restoreFrameFromPreferences();
    void saveFrame();

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void stopShownView();

    QWidget *m_shown = nullptr;
    QLayout *m_holder = nullptr;
    QString m_autosaveName;
    bool m_restoring = false;
    // Saves the frame once a move or resize has settled, not on every step of a drag.
    QTimer m_saveTimer;
};

// The runner's preferences domain.
inline constexpr const char *kRunnerDomain = "org.drowsel.runner";
