#pragma once

#include <QByteArray>
#include <QString>

class ScreenSaverView;

// What a window needs to build a saver's options sheet without loading the saver itself, as JSON (see
// SaverDescription), from a view of it made here: its merged switches, its registered defaults and the file
// of its XML description in `resourcePath`.
QByteArray describeSaver(const QString &name, const QString &resourcePath, const ScreenSaverView &view);
