#include "runner/PreviewLink.h"

#include "platform/ScreenSaverView.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

void linkPreviewToSheet(QWidget *sheet, ScreenSaverView *preview, std::function<void()> restarted)
{
    QPointer<ScreenSaverView> view(preview);
    auto restart = [view, restarted] {
        if (!view)
            return;
        view->stopAnimation();
        view->startAnimation();
        if (restarted)
            restarted();
    };
    auto *soon = new QTimer(sheet);
    soon->setSingleShot(true);
    soon->setInterval(100);
    QObject::connect(soon, &QTimer::timeout, preview, restart);
    // The sheet's class lives in the saver's bundle; its signal is reached by name. A window that only
    // says why there is no sheet has none.
    if (sheet->metaObject()->indexOfSignal("pendingValuesChanged()") >= 0)
        QObject::connect(sheet, SIGNAL(pendingValuesChanged()), soon, SLOT(start()));
    if (auto *dialog = qobject_cast<QDialog *>(sheet))
        QObject::connect(dialog, &QDialog::finished, preview, [soon, restart] {
            soon->stop();
            restart();
        });
}
