#include "host/DrowselView.h"

#include "host/PrefsReader.h"
#include "platform/Bundle.h"
#include "platform/PlatformLog.h"
#include "sheet/DrowselConfigSheet.h"

#include <QFileInfo>

// The preferences sheet built from the XML description in this saver's bundle, named after its class.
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
    return DrowselConfigSheet::create(path, dwft->options, userDefaultsController());
}
