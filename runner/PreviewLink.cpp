#include "runner/PreviewLink.h"

#include "platform/ScreenSaverView.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <memory>

void linkPreviewToSheet(QWidget *sheet, ScreenSaverView *preview, std::function<void()> restarted)
{
    linkRestartToSheet(sheet, preview, [preview, restarted] {
        preview->stopAnimation();
        preview->startAnimation();
        if (restarted)
            restarted();
    });
}

void linkRestartToSheet(QWidget *sheet, QObject *preview, std::function<void()> restart)
{
    QPointer<QObject> alive(preview);
    auto restarts = std::make_shared<int>(0);
    auto again = [alive, restart, restarts] {
        if (!alive)
            return;
        restart();
        ++*restarts;
    };
    auto *soon = new QTimer(sheet);
    soon->setSingleShot(true);
    soon->setInterval(100);
    QObject::connect(soon, &QTimer::timeout, preview, again);
    // The sheet's class may live in the saver's bundle; its signal is reached by name. A window that only
    // says why there is no sheet has none.
    if (sheet->metaObject()->indexOfSignal("pendingValuesChanged()") >= 0)
        QObject::connect(sheet, SIGNAL(pendingValuesChanged()), soon, SLOT(start()));
    if (auto *dialog = qobject_cast<QDialog *>(sheet))
        QObject::connect(dialog, &QDialog::finished, preview, [soon, again, restarts](int code) {
            const bool changed = soon->isActive() || *restarts > 0;
            soon->stop();
            if (code != 0 || changed)
                again();
        });
}

void placeSheetBeside(QWidget *sheet, QWidget *preview, const QString &saverName)
{
    sheet->setWindowTitle(QCoreApplication::translate("PreviewLink", "%1 Preferences").arg(saverName));
    // A Wayland client has no say in where its windows go: the compositor places the sheet.
    if (QGuiApplication::platformName().startsWith("wayland"))
        return;
    QWidget *window = preview->window();
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The sheet's own frame is not known before it is shown: the preview window's frame stands in for it.
    sheet->adjustSize();
    const QRect anchor = window->frameGeometry();
    const QSize decoration = anchor.size() - window->size();
    const QRect frame = frameBeside(sheet->size() + decoration, anchor, screen->availableGeometry());
    sheet->move(frame.topLeft());
}

QRect frameBeside(const QSize &size, const QRect &anchor, const QRect &screen, int gap)
{
    const int rightRoom = screen.x() + screen.width() - (anchor.x() + anchor.width() + gap);
    const int leftRoom = anchor.x() - gap - screen.x();
    const bool right = rightRoom >= size.width() || (leftRoom < size.width() && rightRoom >= leftRoom);
    QRect frame(QPoint(right ? anchor.x() + anchor.width() + gap : anchor.x() - gap - size.width(), anchor.y()),
                size);
    // Kept on the screen: a window too wide for the room left covers some of the preview rather than
    // standing off the screen's edge.
    frame.moveLeft(qBound(screen.left(), frame.left(), qMax(screen.left(), screen.x() + screen.width() - size.width())));
    frame.moveTop(qBound(screen.top(), frame.top(), qMax(screen.top(), screen.y() + screen.height() - size.height())));
    return frame;
}
