#include "host/DrowselView.h"

#include "host/PrefsReader.h"
#include "platform/Bundle.h"
#include "platform/PlatformLog.h"
#include "sheet/DrowselConfigSheet.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Stands where the sheet would: says in one line why there is none, and closes like Cancel.
QWidget *sheetFailureWindow(const QString &saver, const QString &why)
{
    auto *window = new QDialog;
    window->setObjectName("sheetFailure");
    auto *layout = new QVBoxLayout(window);
    auto *text = new QLabel(
        QCoreApplication::translate("DrowselView", "The preferences of %1 cannot be shown: %2").arg(saver, why));
    text->setObjectName("sheetFailureText");
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setMinimumWidth(360);
    text->setMaximumWidth(560);
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::reject);
    layout->addWidget(buttons);
    return window;
}

} // namespace

// The preferences sheet built from the XML description in this saver's bundle, named after its class. A
// description the sheet cannot be built from gives a window that says why, and the saver runs on.
QWidget *DrowselView::configureSheet()
{
    OmbrelCallbackScope scope(this);
    QString file = QString::fromUtf8(dwft->progclass ? dwft->progclass : "").toLower();
    auto bundle = Bundle::bundleForObject(this);
    QString resources = bundle ? bundle->resourcePath() : QString();
    QString path = resources + "/" + file + ".xml";
    if (!bundle || !QFileInfo(path).isFile()) {
        platform_log("%s.xml does not exist in the application bundle: %s/", qPrintable(file), qPrintable(resources));
        return nullptr;
    }
    QString failure;
    if (QWidget *sheet = DrowselConfigSheet::create(path, dwft->options, userDefaultsController(), nullptr, &failure))
        return sheet;
    return sheetFailureWindow(QString::fromUtf8(progclass ? progclass : "this saver"), failure);
}
