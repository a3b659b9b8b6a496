#pragma once

#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

#include <memory>

class Bundle;
class QLabel;
class QVBoxLayout;
class ScreenSaverView;

// The options sheet of one saver, built in this process as `drowsel SAVER --prefs` builds it, and shown in
// place (not as a window of its own). Building it runs some of the saver's code here: its module is loaded
// and a view of it made, which runs the saver's setup (filling its switches and defaults); the view is
// never started, so none of its drawing runs here. The sheet keeps its edits pending (an overlay on the
// saver's preferences) until OK writes them or Revert drops them; pendingValues() gives them to whoever
// previews the saver, and nothing is written before OK.
class OptionsPane : public QWidget {
    Q_OBJECT
public:
    explicit OptionsPane(QWidget *parent = nullptr);
    ~OptionsPane() override;

    // Builds the sheet of the saver in that bundle, in place of the last one; a saver that cannot be
    // loaded, or has no options, gets a line that says so.
    void showSaver(const QString &name, const QString &bundlePath);
    const QString &saverName() const { return m_name; }
    // The sheet shown (null when there is none) and the line shown in its place.
    QWidget *sheet() const { return m_sheet; }
    QString note() const;
    // The sheet's edits that differ from what it started with, by resource name.
    QVariantMap pendingValues() const;

    // How long a run of edits (typing, a slider dragged) waits before it is told.
    static constexpr int kSettleMs = 150;

signals:
    // Pending values changed, and have settled for kSettleMs.
    void pendingValuesChanged();
    // OK saved the values, or Revert dropped them: what is stored is what counts again.
    void sheetClosed();

private:
    void buildSheet();
    void dropSheet();
    void showNote(const QString &line);

    QString m_name;
    std::shared_ptr<Bundle> m_bundle;
    // The view owns the preferences controller the sheet edits through, so it outlives the sheet.
    std::unique_ptr<ScreenSaverView> m_view;
    QPointer<QWidget> m_sheet;
    QVariantMap m_startValues;
    QVBoxLayout *m_layout;
    QLabel *m_note;
    QTimer m_settle;
};
