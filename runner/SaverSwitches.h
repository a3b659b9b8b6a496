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

SaverSwitches parseSaverSwitches(const XrmOptionDescRec *table, const QStringList &args);
// The switches of a table, in order, separated by spaces.
QString switchList(const XrmOptionDescRec *table);
