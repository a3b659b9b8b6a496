#pragma once

#include <QMainWindow>
#include <QMap>
#include <QStringList>
#include <QVariantMap>

class OptionsPane;
class QLabel;
class QProcess;
class QPushButton;
class QTabWidget;
class RemoteSaverView;
class SaverDetail;
class SaverList;
class SaverLocator;

// The screen-saver settings page: the installed savers with live thumbnails on the left; on the right the
// selected saver large, live, with its options beside it (edits show in the preview at once and are
// written on OK), and a button that shows it full screen; and, on a tab of its own, the idle daemon's
// settings. Every saver draws in a child process, and its options are built from what a child says of it,
// so a saver that crashes or hangs shows an error tile and the window stays. Edits not yet kept are marked,
// and switching savers or closing the window asks what becomes of them. The selection is the saver the idle
// daemon runs.
class SettingsWindow : public QMainWindow {
    Q_OBJECT
public:
    // `programDir` holds the `drowsel` program, and is where savers are looked for (with the usual search
    // path).
    explicit SettingsWindow(const QString &programDir, QWidget *parent = nullptr);
    ~SettingsWindow() override;

    // The preferences domain of the window's own state.
    static constexpr const char *kDomain = "org.drowsel.settings";
    static constexpr double kPreviewFramesPerSecond = 30;

    SaverList *saverList() const { return m_list; }
    RemoteSaverView *preview() const { return m_preview; }
    OptionsPane *options() const { return m_options; }
    QPushButton *previewButton() const { return m_fullScreen; }
    QTabWidget *tabs() const { return m_tabs; }
    QString selectedSaver() const { return m_selected; }
    // The command line of a full-screen preview of the selected saver, with the sheet's pending values.
    QStringList fullScreenArguments() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *makeSaversPage(const SaverLocator &locator, const QStringList &names);
    void select(const QString &name);
    // With edits pending, asks whether to keep them: false when the user cancelled what was about to happen.
    bool settlePendingEdits(const QString &whatHappens);
    void restartPreview();
    void runFullScreenPreview();

    QString m_drowsel;
    QTabWidget *m_tabs = nullptr;
    SaverList *m_list = nullptr;
    SaverDetail *m_detail = nullptr;
    QLabel *m_title = nullptr;
    RemoteSaverView *m_preview = nullptr;
    OptionsPane *m_options = nullptr;
    QPushButton *m_fullScreen = nullptr;
    QProcess *m_fullScreenRun = nullptr;
    qint64 m_fullScreenPid = 0;
    QString m_selected;
    QMap<QString, QString> m_bundlePaths;
    bool m_reselecting = false;
};
