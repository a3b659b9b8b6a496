#pragma once

#include <QScrollArea>

class QBoxLayout;
class QLabel;
class QWidget;

// The selected saver's side of the Savers page: its name, its preview with the button under it, and its
// options. The preview keeps the shape of the screen and is as large as the page lets it be beside a column of
// set width for the options, whatever the options of the saver shown need, so it keeps its size from saver to
// saver; on a narrow page the options go under it, and the page scrolls rather than grow past the window.
class SaverDetail : public QScrollArea {
public:
    SaverDetail(QLabel *title, QWidget *preview, QWidget *buttons, QWidget *options, QWidget *parent = nullptr);

    // The width kept for the options beside the preview, and the least width of the preview: on a page
    // narrower than both, the options go under the preview.
    static constexpr int kOptionsWidth = 440;
    static constexpr int kMinPreviewWidth = 280;
    static constexpr int kMinSidePreviewWidth = 400;
    bool sideBySide() const { return m_sideBySide; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();

    QWidget *m_title;
    QWidget *m_preview;
    QWidget *m_buttons;
    QWidget *m_previewColumn;
    QBoxLayout *m_row;
    bool m_sideBySide = true;
};
