#pragma once

#include <functional>

class QObject;
class QRect;
class QSize;
class QString;
class QWidget;
class ScreenSaverView;

// Keeps a running preview in step with an open preferences sheet: every change of a pending value
// restarts the preview (the sheet has put the value into this run's arguments, where the saver reads
// it), and closing the sheet restarts it once more, with the values OK saved or Cancel kept. A sheet
// cancelled without a change leaves the preview running as it was.
// `restarted` is told of each restart. Changes that come in quick succession (typing) restart once.
void linkPreviewToSheet(QWidget *sheet, ScreenSaverView *preview, std::function<void()> restarted = {});
// The same for any preview: `restart` starts it again with the values pending now (none, once the sheet has
// closed); it is called for as long as `preview` lives.
void linkRestartToSheet(QWidget *sheet, QObject *preview, std::function<void()> restart);

// Titles a saver's preferences window after the saver and puts it beside the window of `preview`, on that
// window's screen, so the changes it makes can be watched.
void placeSheetBeside(QWidget *sheet, QWidget *preview, const QString &saverName);

// Where a window frame of `size` goes beside the window frame `anchor` on a screen whose free area is
// `screen`: `gap` pixels to its right, or to its left when the right has no room; when neither side has,
// the side with more room. Top edges level, and kept on the screen.
QRect frameBeside(const QSize &size, const QRect &anchor, const QRect &screen, int gap = 10);
