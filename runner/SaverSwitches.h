#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

struct XrmOptionDescRec;

// A saver's command-line switches, read against its merged switch table.
struct SaverSwitches {
    // Resource name -> typed value, for this run only.
    QVariantMap resources;
    // One line describing the first bad switch; empty when all were understood.
    QString error;
};

// `defaults` are the saver's registered default values: a switch whose resource defaults to a number
// takes only a number. `ownSwitches` (the saver's own, before the built-in ones were merged in) are
// listed first when a switch is not understood.
SaverSwitches parseSaverSwitches(const XrmOptionDescRec *table, const QStringList &args,
                                 const QVariantMap &defaults = {}, const QStringList &ownSwitches = {});
// The switches of a table separated by spaces: those named in `first` first, then the others, each
// group in table order.
QString switchList(const XrmOptionDescRec *table, const QStringList &first = {});
// The switch names of a table, in order.
QStringList switchNames(const XrmOptionDescRec *table);
