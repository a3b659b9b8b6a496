#include "settings/SaverDetail.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {

constexpr int kSpacing = 16;

// The preview has the shape of the screen it will fill.
double screenShape()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize();
    return size.isEmpty() ? 0.75 : std::clamp(double(size.height()) / size.width(), 0.3, 1.5);
}

} // namespace

SaverDetail::SaverDetail(QLabel *title, QWidget *preview, QWidget *buttons, QWidget *options, QWidget *parent)
    : QScrollArea(parent), m_title(title), m_preview(preview), m_buttons(buttons)
{
    setObjectName("saverDetail");
    setFrameShape(QFrame::NoFrame);
    // The controls inside are the Tab stops; the area scrolls to the one that takes the focus.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(title);
    m_previewColumn = new QWidget(page);
    auto *previewLayout = new QVBoxLayout(m_previewColumn);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(preview);
    previewLayout->addWidget(buttons);
    previewLayout->addStretch(1);
    m_row = new QBoxLayout(QBoxLayout::LeftToRight);
    m_row->setSpacing(kSpacing);
    m_row->addWidget(m_previewColumn, 0, Qt::AlignTop);
    m_row->addWidget(options, 1);
    column->addLayout(m_row, 1);
    setWidget(page);
    setMinimumWidth(kMinPreviewWidth + verticalScrollBar()->sizeHint().width() + 4);
    fit();
}

void SaverDetail::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fit();
}

// Sizes follow the room the page has, with a vertical scroll bar's width kept aside so that one coming or
// going never changes them.
void SaverDetail::fit()
{
    const int room = width() - 2 * frameWidth() - style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 2;
    m_sideBySide = room >= kMinSidePreviewWidth + kSpacing + kOptionsWidth;
    int previewWidth = std::max(kMinPreviewWidth, room);
    if (m_sideBySide) {
        // Beside the options, as wide as the room left and as tall as the page.
        const int height = this->height() - 2 * frameWidth() - m_title->sizeHint().height() -
                           m_buttons->sizeHint().height() - 3 * 10;
        previewWidth = std::clamp(int(height / screenShape()), kMinSidePreviewWidth, room - kSpacing - kOptionsWidth);
    }
    m_preview->setFixedSize(previewWidth, int(previewWidth * screenShape()));
    m_previewColumn->setFixedWidth(previewWidth);
    m_row->setDirection(m_sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}
