#pragma once

#include <QString>
#include <QStringList>

// What is wrong with a saver bundle, one line each, as loading it, making a view of it and building its
// preferences sheet find: an unreadable Info.json, a module without its table or factory, a callback the
// table lacks once its setup has run, and whatever the host and the sheet say while they read the
// saver's switches, defaults and description. Empty when nothing is. `name` receives the saver's name (its
// bundle's folder name when even Info.json cannot be read).
QStringList checkSaver(const QString &bundlePath, QString *name);
