#pragma once

#include <functional>

class QWidget;
class ScreenSaverView;

// Keeps a running preview in step with an open preferences sheet: every change of a pending value
// restarts the preview (the sheet has put the value into this run's arguments, where the saver reads
// it), and closing the sheet restarts it once more, with the values OK saved or Cancel kept.
// `restarted` is told of each restart. Changes that come in quick succession (typing) restart once.
void linkPreviewToSheet(QWidget *sheet, ScreenSaverView *preview, std::function<void()> restarted = {});
