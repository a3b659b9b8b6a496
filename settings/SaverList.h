#pragma once

#include <QListWidget>
#include <QSet>
#include <QString>

class RemoteSaverView;

// The installed savers, one row each: a small live thumbnail (drawn by a child `drowsel`), the saver's
// name and the first sentence of its description. Only rows in sight draw: a row scrolled away, or the
// whole list hidden, has its child stopped, so a long list costs what its visible rows cost.
class SaverList : public QListWidget {
    Q_OBJECT
public:
    struct Saver {
        QString name;
        QString bundlePath;
    };
    SaverList(const QList<Saver> &savers, const QString &drowselProgram, QWidget *parent = nullptr);

    static constexpr int kThumbnailWidth = 160;
    static constexpr int kThumbnailHeight = 120;
    static constexpr double kThumbnailFramesPerSecond = 10;

    // Makes the saver of that name (letter case ignored) the current row; false when there is none.
    bool selectSaver(const QString &name);
    RemoteSaverView *thumbnail(const QString &name) const;
    // Starts a drawing thumbnail again, so that it shows what is stored now.
    void redraw(const QString &name);
    // Whether the row's thumbnail has been started and not stopped since.
    bool isDrawing(const QString &name) const { return m_drawing.contains(name); }

    // What a row says of a saver: the first sentence of its description, cut at a word after
    // kMaxRowText characters.
    static constexpr int kMaxRowText = 80;
    static QString firstSentence(const QString &rawDescription);
    // The description file of a bundle: Resources/<name in lower case>.xml, else its only .xml file.
    static QString descriptionFile(const QString &bundlePath, const QString &name);

signals:
    void saverSelected(const QString &name);

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void addRow(const Saver &saver, const QString &drowselProgram);
    // Starts the thumbnails of the rows in sight and stops the others.
    void updateDrawing();
    void markSelected(QListWidgetItem *current, QListWidgetItem *previous);

    QSet<QString> m_drawing;
};
