#include "settings/OptionsPane.h"

#include "platform/Bundle.h"
#include "platform/ScreenSaverView.h"
#include "platform/UserDefaults.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

OptionsPane::OptionsPane(QWidget *parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_note(new QLabel(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_note->setObjectName("optionsNote");
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->hide();
    m_layout->addWidget(m_note);
    m_layout->addStretch(1);
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &OptionsPane::pendingValuesChanged);
}

OptionsPane::~OptionsPane()
{
    dropSheet();
}

void OptionsPane::showSaver(const QString &name, const QString &bundlePath)
{
    dropSheet();
    m_view.reset();
    m_name = name;
    m_bundle = Bundle::open(bundlePath);
    PrincipalClassFactory factory = m_bundle ? m_bundle->principalClass() : nullptr;
    if (!factory) {
        showNote(tr("%1 cannot be loaded: %2")
                     .arg(name, m_bundle ? m_bundle->loadError() : QString("no Contents/Info.json")));
        return;
    }
    m_view.reset(factory(QRect(0, 0, 640, 480), true));
    m_view->setAttribute(Qt::WA_DontShowOnScreen);
    buildSheet();
}

void OptionsPane::buildSheet()
{
    QWidget *sheet = m_view->configureSheet();
    if (!sheet) {
        showNote(tr("%1 has no options.").arg(m_name));
        return;
    }
    m_note->hide();
    m_sheet = sheet;
    sheet->setParent(this, Qt::Widget);
    sheet->setObjectName("optionsSheet");
    // Here the sheet's Cancel puts the saved values back in place: the window stays open.
    for (QPushButton *button : sheet->findChildren<QPushButton *>())
        if (button->text() == tr("Cancel"))
            button->setText(tr("Revert"));
    m_layout->insertWidget(0, sheet, 0, Qt::AlignLeft | Qt::AlignTop);
    sheet->show();

    UserDefaults &defaults = UserDefaults::forDomain(m_view->preferencesDomain());
    m_startValues.clear();
    for (QWidget *control : sheet->findChildren<QWidget *>()) {
        const QString path = control->property("drowselKeyPath").toString();
        if (path.startsWith("values."))
            m_startValues.insert(path.mid(7), defaults.objectForKey(path.mid(7)));
    }
    // The sheet's class lives in the saver's bundle: its signal is reached by name. A window that only
    // says why there is no sheet has none.
    if (sheet->metaObject()->indexOfSignal("pendingValuesChanged()") >= 0)
        connect(sheet, SIGNAL(pendingValuesChanged()), &m_settle, SLOT(start()));
    if (auto *dialog = qobject_cast<QDialog *>(sheet)) {
        connect(dialog, &QDialog::finished, this, [this] {
            m_settle.stop();
            // Saved or dropped: nothing is pending any more.
            m_startValues.clear();
            // A fresh sheet, from what is stored now, once the closing one has finished its work.
            QTimer::singleShot(0, this, [this] {
                dropSheet();
                if (m_view)
                    buildSheet();
                emit sheetClosed();
            });
        });
    }
}

void OptionsPane::dropSheet()
{
    m_settle.stop();
    m_startValues.clear();
    delete m_sheet.data();
}

void OptionsPane::showNote(const QString &line)
{
    m_note->setText(line);
    m_note->show();
}

QString OptionsPane::note() const
{
    return m_note->isVisibleTo(this) ? m_note->text() : QString();
}

QVariantMap OptionsPane::pendingValues() const
{
    QVariantMap pending;
    if (!m_view || !m_sheet)
        return pending;
    UserDefaults &defaults = UserDefaults::forDomain(m_view->preferencesDomain());
    for (auto it = m_startValues.cbegin(); it != m_startValues.cend(); ++it) {
        QVariant now = defaults.objectForKey(it.key());
        if (now != it.value())
            pending.insert(it.key(), now);
    }
    return pending;
}
