/*
 * Shows one saver's options inside the settings window. showSaver asks the describer for the
 * saver's switches. described() turns the reply into a DescribedOptions, and buildSheet embeds
 * that object's sheet under the pending mark. Each sheet edit restarts the settle timer and
 * refreshes the mark at once. When the sheet finishes (OK or Revert), the pane builds a fresh
 * sheet on the next event-loop turn from what is stored. m_options owns the controller the sheet
 * edits through, so it is replaced only after the sheet is dropped.
 */
#include "settings/OptionsPane.h"

#include "platform/UserDefaultsController.h"
#include "runner/DescribedOptions.h"
#include "runner/SaverDescriber.h"
#include "sheet/DrowselConfigSheet.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The layout starts as mark, note, stretch; buildSheet later inserts the sheet at index 1, between
// the mark and the note.
OptionsPane::OptionsPane(const QString &drowselProgram, QWidget *parent)
    : QWidget(parent), m_describer(new SaverDescriber(drowselProgram, this)), m_layout(new QVBoxLayout(this)),
      m_mark(new QLabel(this)), m_note(new QLabel(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_mark->setObjectName("pendingMark");
    m_mark->setTextFormat(Qt::PlainText);
    m_mark->setWordWrap(true);
    m_mark->setText(tr("Changed, not saved yet: OK keeps the changes, Revert drops them."));
    QFont bold = m_mark->font();
    bold.setBold(true);
    m_mark->setFont(bold);
    m_mark->hide();
    m_layout->addWidget(m_mark);
    m_note->setObjectName("optionsNote");
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->hide();
    m_layout->addWidget(m_note);
    m_layout->addStretch(1);
    // The single-shot timer is restarted on every sheet edit, so edits at 0, 100 and 200 ms give
    // one pendingValuesChanged, at 350 ms.
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &OptionsPane::pendingValuesChanged);
    connect(m_describer, &SaverDescriber::described, this, &OptionsPane::described);
    // The saver name is ignored here; the failure reason replaces the "Reading…" line.
    connect(m_describer, &SaverDescriber::failed, this, [this](const QString &, const QString &reason) {
        showNote(reason);
    });
}

OptionsPane::~OptionsPane()
{
    // Members are destroyed before QWidget deletes its children, so the sheet must go here, while
    // the controller it edits through still exists.
    dropSheet();
}

void OptionsPane::showSaver(const QString &name, const QString &bundlePath)
{
    // The sheet is dropped before m_options is reset, for the same reason as in the destructor.
    dropSheet();
    m_options.reset();
    m_name = name;
    m_bundlePath = bundlePath;
    showNote(tr("Reading the options of %1…").arg(name));
    // The reply comes later, through described or failed.
    m_describer->describe(name);
}

bool OptionsPane::isReading() const
{
    return m_describer->busy();
}

void OptionsPane::described(const QString &name, const SaverDescription &description)
{
    // This drops a reply for a saver that is no longer the one shown.
    if (name != m_name)
        return;
    m_options = std::make_unique<DescribedOptions>(description, m_bundlePath);
    buildSheet();
}

void OptionsPane::buildSheet()
{
    QString why;
    // A null sheet with an empty reason means the saver has no options; a reason means the sheet
    // could not be built.
    auto *sheet = static_cast<DrowselConfigSheet *>(m_options->makeSheet(&why));
    if (!sheet) {
        showNote(why.isEmpty() ? tr("%1 has no options.").arg(m_name)
                               : tr("The options of %1 cannot be shown: %2").arg(m_name, why));
        return;
    }
    m_note->hide();
    m_sheet = sheet;
    // Passing Qt::Widget turns the dialog into a plain child widget, so it is drawn inside the
    // pane rather than as a window.
    sheet->setParent(this, Qt::Widget);
    sheet->setObjectName("optionsSheet");
    // Here the sheet's Cancel puts the saved values back in place: the window stays open.
    for (QPushButton *button : sheet->findChildren<QPushButton *>())
        if (button->text() == tr("Cancel"))
            button->setText(tr("Revert"));
    m_layout->insertWidget(1, sheet, 0, Qt::AlignLeft | Qt::AlignTop);
    sheet->show();

    connect(sheet, &DrowselConfigSheet::pendingValuesChanged, &m_settle, qOverload<>(&QTimer::start));
    connect(sheet, &DrowselConfigSheet::pendingValuesChanged, this, &OptionsPane::updateMark);
    // Escape in the sheet would drop its edits unasked: whoever shows the pane decides what it does.
    sheet->installEventFilter(this);
    // Stopping the timer keeps a late pendingValuesChanged from reporting edits that OK or Revert
    // has already settled.
    connect(sheet, &QDialog::finished, this, [this] {
        m_settle.stop();
        updateMark();
        // A fresh sheet, from what is stored now, once the closing one has finished its work; not when
        // another saver has been shown meanwhile.
        QTimer::singleShot(0, this, [this, options = m_options.get()] {
            // showSaver resets m_options, and described replaces it, so a pointer mismatch means
            // another saver took over.
            if (options != m_options.get())
                return;
            dropSheet();
            buildSheet();
            emit sheetClosed();
        });
    });
}

void OptionsPane::dropSheet()
{
    m_settle.stop();
    // The QPointer may already be null; deleting null does nothing, and afterwards the pointer
    // reads null.
    delete m_sheet.data();
    // With m_sheet now null, pendingValues is empty, so the mark hides and
    // pendingEditsChanged(false) is emitted if edits had been marked.
    updateMark();
}

void OptionsPane::showNote(const QString &line)
{
    m_note->setText(line);
    m_note->show();
}

QWidget *OptionsPane::sheet() const
{
    return m_sheet.data();
}

QString OptionsPane::note() const
{
    // isVisibleTo reports the note's own shown state even while the pane itself is hidden.
    return m_note->isVisibleTo(this) ? m_note->text() : QString();
}

QVariantMap OptionsPane::pendingValues() const
{
    return m_options && m_sheet ? m_options->pendingValues() : QVariantMap();
}

bool OptionsPane::eventFilter(QObject *watched, QEvent *event)
{
    // Only a bare Escape is caught; Escape with any modifier still reaches the sheet.
    if (watched == m_sheet && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        emit escapePressed();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool OptionsPane::saveEdits()
{
    if (!m_sheet)
        return true;
    // Whether the write succeeded is read back from the controller, not from okClicked.
    m_sheet->okClicked();
    // A save that failed keeps the edits in the controller.
    return !(m_options && m_options->controller()->hasUnappliedChanges());
}

void OptionsPane::dropEdits()
{
    if (m_sheet)
        m_sheet->cancelClicked();
}

void OptionsPane::updateMark()
{
    const bool pending = hasPendingEdits();
    m_mark->setVisible(pending);
    // The signal is emitted only on a change of state, not on every edit.
    if (pending != m_markedPending) {
        m_markedPending = pending;
        emit pendingEditsChanged(pending);
    }
}
