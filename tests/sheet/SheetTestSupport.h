#pragma once

#include "sheet/DrowselConfigSheet.h"

#include "platform/UserDefaults.h"
#include "platform/UserDefaultsController.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

struct XrmOptionDescRec;

// A saver's preferences for sheet tests: a fresh domain with registered defaults, its controller, and
// a switch table with the built-in text and image switches plus a few of a hack's own.
struct SheetEnv {
    explicit SheetEnv(const QVariantMap &initial = defaultValues());
    static QVariantMap defaultValues();
    static const XrmOptionDescRec *options();

    // Writes `xml` to a file and builds a sheet from it (null when that fails).
    std::unique_ptr<DrowselConfigSheet> build(const QString &xml);
    // A description: the root element around `body`, with a description unless `body` has one.
    static QString wrap(const QString &body);

    QString domain;
    UserDefaults *defaults;
    std::unique_ptr<UserDefaultsController> controller;
    QTemporaryDir dir;
    int files = 0;
};
