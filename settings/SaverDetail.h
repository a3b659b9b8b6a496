#pragma once

#include <QScrollArea>

class QBoxLayout;
class QLabel;
class QWidget;

// The selected saver's side of the Savers page: its name, its preview with the button under it, and its
// options. The preview keeps the shape of the screen and takes a set share of the width, whatever the
// options of the saver shown need, so it keeps its size from saver to saver; the options stand beside it,
// or under it when the page is narrow, and the page scrolls rather than grow past the window.
class SaverDetail : public QScrollArea {
public:
    SaverDetail(QLabel *title, QWidget *preview, QWidget *buttons, QWidget *options, QWidget *parent = nullptr);

    // Below this width the options go under the preview.
    static constexpr int kSideBySideWidth = 720;
    static constexpr int kMinPreviewWidth = 280;
    // The share of the width the preview takes when the options stand beside it.
    static constexpr double kPreviewShare = 0.58;
    bool sideBySide() const { return m_sideBySide; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();

    QWidget *m_preview;
    QWidget *m_previewColumn;
    QBoxLayout *m_row;
    bool m_sideBySide = true;
};
