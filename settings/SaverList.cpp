/*
 * Lists the installed savers, one row per saver: a thumbnail beside the saver's name and the first
 * sentence of its description. Each item stores the saver's name under Qt::UserRole, and every
 * lookup goes through that name. m_drawing records which thumbnails have been started.
 * updateDrawing runs after each scroll, resize, show and hide; it starts the rows that have come
 * into the viewport and stops the ones that have left it.
 */
#include "settings/SaverList.h"

#include "runner/RemoteSaverView.h"
#include "sheet/DescriptionFile.h"
#include "sheet/SaverWords.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The row's inner margins; the item size hint and the scroll step are both derived from this
// value.
constexpr int kRowPadding = 6;

// Plain text format keeps a name or description that looks like markup from being rendered as rich
// text.
QLabel *rowLabel(const QString &text, const char *objectName, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    // The row's selection colours show through, and its text follows them.
    label->setForegroundRole(QPalette::Text);
    return label;
}

} // namespace

SaverList::SaverList(const QList<Saver> &savers, const QString &drowselProgram, QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // This is valid because every item gets the same size hint in addRow.
    setUniformItemSizes(true);
    for (const Saver &saver : savers)
        addRow(saver, drowselProgram);
    // 160 + 220 = 380 pixels at least: the thumbnail plus room for the text.
    setMinimumWidth(kThumbnailWidth + 220);
    connect(this, &QListWidget::currentItemChanged, this, &SaverList::markSelected);
    // (120 + 2×6) / 4 = 33 pixels, so one scroll step moves a quarter of a row.
    verticalScrollBar()->setSingleStep((kThumbnailHeight + 2 * kRowPadding) / 4);
}

void SaverList::addRow(const Saver &saver, const QString &drowselProgram)
{
    auto *item = new QListWidgetItem(this);
    // This name is the key used by selectSaver, thumbnail, updateDrawing and saverSelected.
    item->setData(Qt::UserRole, saver.name);
    // 160 + 12 by 120 + 12 gives a 172×132 item.
    item->setSizeHint(QSize(kThumbnailWidth + 2 * kRowPadding, kThumbnailHeight + 2 * kRowPadding));

    auto *row = new QWidget;
    row->setObjectName("saverRow");
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(kRowPadding, kRowPadding, kRowPadding, kRowPadding);
    layout->setSpacing(12);
    auto *thumbnail = new RemoteSaverView(row);
    thumbnail->setObjectName("thumbnail");
    thumbnail->setFixedSize(kThumbnailWidth, kThumbnailHeight);
    // The thumbnail is only configured here; updateDrawing starts it once its row is in sight.
    thumbnail->setDrowselProgram(drowselProgram);
    thumbnail->setFramesPerSecond(kThumbnailFramesPerSecond);
    layout->addWidget(thumbnail);

    auto *text = new QVBoxLayout;
    text->setSpacing(4);
    QLabel *name = rowLabel(saver.name, "saverName", row);
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    name->setFont(bold);
    const QString file = descriptionFile(saver.bundlePath, saver.name);
    // The localised words are looked up in the folder that holds the description file.
    const QString raw = SaverWords::forLocale(QFileInfo(file).absolutePath()).description(description_of_file(file));
    QLabel *description = rowLabel(firstSentence(raw), "saverDescription", row);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    description->setToolTip(raw.simplified());
    // What a screen reader says of the row: the saver's name, then the sentence that describes it.
    item->setData(Qt::AccessibleTextRole, saver.name);
    // This is the shortened sentence, the same text the row shows.
    item->setData(Qt::AccessibleDescriptionRole, description->text());
    // Stretches of 1 above and 2 below place the name and sentence a little above the middle of
    // the row.
    text->addStretch(1);
    text->addWidget(name);
    text->addWidget(description);
    text->addStretch(2);
    layout->addLayout(text, 1);
    setItemWidget(item, row);
}

QString SaverList::firstSentence(const QString &rawDescription)
{
    const QString text = rawDescription.simplified();
    // A sentence ends at a full stop, question or exclamation mark followed by a space (or the end); a
    // full stop inside an address or a number does not end it.
    static const QRegularExpression end("[.!?](\\s|$)");
    QRegularExpressionMatch m = end.match(text);
    // capturedStart points at the punctuation, so +1 keeps it: "Stars drift. Slowly." matches at
    // 11 and gives "Stars drift.".
    QString sentence = m.hasMatch() ? text.left(m.capturedStart() + 1) : text;
    // A long one ends at a word, so that a row has three lines at most.
    if (sentence.size() > kMaxRowText) {
        // This searches backwards from index 80. With no space, or only a leading one, it cuts
        // hard at 80. So a sentence whose last space before 80 is at 76 becomes its first 76
        // characters plus "…".
        const int space = sentence.lastIndexOf(' ', kMaxRowText);
        sentence = sentence.left(space > 0 ? space : kMaxRowText) + QChar(0x2026);
    }
    return sentence;
}

QString SaverList::descriptionFile(const QString &bundlePath, const QString &name)
{
    const QString resources = bundlePath + "/Contents/Resources";
    const QString named = resources + "/" + name.toLower() + ".xml";
    if (QFileInfo(named).isFile())
        return named;
    // With zero or several .xml files the result is empty, since no single file can be chosen.
    const QStringList xml = QDir(resources).entryList({"*.xml"}, QDir::Files);
    return xml.size() == 1 ? resources + "/" + xml.first() : QString();
}

bool SaverList::selectSaver(const QString &name)
{
    for (int i = 0; i < count(); ++i) {
        // The first row whose name matches, ignoring case, wins.
        if (item(i)->data(Qt::UserRole).toString().compare(name, Qt::CaseInsensitive) == 0) {
            setCurrentRow(i);
            scrollToItem(item(i));
            return true;
        }
    }
    return false;
}

RemoteSaverView *SaverList::thumbnail(const QString &name) const
{
    // This match is exact, unlike in selectSaver, and the result is null when no row has that
    // name.
    for (int i = 0; i < count(); ++i)
        if (item(i)->data(Qt::UserRole).toString() == name)
            return itemWidget(item(i))->findChild<RemoteSaverView *>("thumbnail");
    return nullptr;
}

void SaverList::redraw(const QString &name)
{
    // Only a drawing thumbnail is restarted; one out of sight starts fresh from the stored values
    // when it scrolls in.
    if (m_drawing.contains(name))
        thumbnail(name)->start(name);
}

void SaverList::markSelected(QListWidgetItem *current, QListWidgetItem *previous)
{
    // Both rows are recoloured, so the labels switch between normal text and highlighted text as
    // the selection moves.
    auto recolour = [this](QListWidgetItem *item, QPalette::ColorRole role) {
        if (QWidget *row = item ? itemWidget(item) : nullptr)
            for (QLabel *label : row->findChildren<QLabel *>())
                label->setForegroundRole(role);
    };
    recolour(previous, QPalette::Text);
    recolour(current, QPalette::HighlightedText);
    if (current)
        emit saverSelected(current->data(Qt::UserRole).toString());
}

void SaverList::updateDrawing()
{
    // This forces any pending item layout now, so visualItemRect gives the rows' real places.
    executeDelayedItemsLayout();
    const QRect sight = viewport()->rect();
    // While the list is hidden, no row counts as in sight, so every drawing thumbnail is stopped
    // except one that has failed.
    const bool shown = isVisible();
    for (int i = 0; i < count(); ++i) {
        const QString name = item(i)->data(Qt::UserRole).toString();
        RemoteSaverView *view = thumbnail(name);
        const bool inSight = shown && visualItemRect(item(i)).intersects(sight);
        if (inSight && !m_drawing.contains(name)) {
            m_drawing.insert(name);
            view->start(name);
        } else if (!inSight && m_drawing.contains(name)
                   // An error tile stays as it is: it says why, and a restart would only fail again.
                   && view->state() != RemoteSaverView::State::Failed) {
            m_drawing.remove(name);
            view->stop();
        }
    }
}

void SaverList::scrollContentsBy(int dx, int dy)
{
    QListWidget::scrollContentsBy(dx, dy);
    // A scroll changes which rows meet the viewport.
    updateDrawing();
}

void SaverList::resizeEvent(QResizeEvent *event)
{
    QListWidget::resizeEvent(event);
    updateDrawing();
}

void SaverList::showEvent(QShowEvent *event)
{
    QListWidget::showEvent(event);
    // The rows are placed once the event loop has laid the list out.
    QTimer::singleShot(0, this, &SaverList::updateDrawing);
}

void SaverList::hideEvent(QHideEvent *event)
{
    QListWidget::hideEvent(event);
    updateDrawing();
}
