#pragma once

#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

#include <memory>

class DescribedOptions;
class DrowselConfigSheet;
class QLabel;
class QVBoxLayout;
class SaverDescriber;
struct SaverDescription;

// The options sheet of one saver, shown in place (not as a window of its own). None of the saver's code runs
// here: a child `drowsel --describe` says what its switches and defaults are, and the sheet is built here from
// them and the XML description in its bundle. The sheet keeps its edits pending (an overlay on the saver's
// preferences) until OK writes them or Revert drops them; pendingValues() gives them to whoever previews the
// saver, and nothing is written before OK.
class OptionsPane : public QWidget {
    Q_OBJECT
public:
    OptionsPane(const QString &drowselProgram, QWidget *parent = nullptr);
    ~OptionsPane() override;

    // Asks for the options of the saver in that bundle, in place of the last one's; a saver that cannot
    // describe itself, or has no options, gets a line that says so.
    void showSaver(const QString &name, const QString &bundlePath);
    const QString &saverName() const { return m_name; }
    // Whether the options of the saver shown are still being asked for.
    bool isReading() const;
    // The sheet shown (null when there is none) and the line shown in its place.
    QWidget *sheet() const;
    QString note() const;
    // The sheet's edits that differ from what it started with, by resource name.
    QVariantMap pendingValues() const;
    bool hasPendingEdits() const { return !pendingValues().isEmpty(); }
    // What the sheet's OK and Revert do: keep the pending edits (false when they could not be written) or drop them.
    bool saveEdits();
    void dropEdits();

    // How long a run of edits (typing, a slider dragged) waits before it is told.
    static constexpr int kSettleMs = 150;

signals:
    // Pending values changed, and have settled for kSettleMs.
    void pendingValuesChanged();
    // Whether there are pending edits changed (told at once, for the mark that says so).
    void pendingEditsChanged(bool pending);
    // OK saved the values, or Revert dropped them: what is stored is what counts again.
    void sheetClosed();
    // Escape was pressed in the sheet (it drops nothing by itself).
    void escapePressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void described(const QString &name, const SaverDescription &description);
    void buildSheet();
    void dropSheet();
    void showNote(const QString &line);
    void updateMark();

    QString m_name;
    QString m_bundlePath;
    SaverDescriber *m_describer;
    // Owns the preferences controller the sheet edits through, so it outlives the sheet.
    std::unique_ptr<DescribedOptions> m_options;
    QPointer<DrowselConfigSheet> m_sheet;
    QVBoxLayout *m_layout;
    QLabel *m_mark;
    QLabel *m_note;
    QTimer m_settle;
    bool m_markedPending = false;
};
