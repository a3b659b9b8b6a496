#pragma once

#include "runner/SaverDescription.h"

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <memory>
#include <vector>

class UserDefaultsController;
struct XrmOptionDescRec;

// A saver's options as a window edits them, from what a child described (see SaverDescriber): its defaults
// registered with its preferences domain, a controller that holds the edits, and the sheet built from its XML
// description against its switch table. None of the saver's code runs here.
class DescribedOptions {
public:
    // `bundlePath` is the saver's bundle, whose Resources folder holds the description.
    DescribedOptions(const SaverDescription &description, const QString &bundlePath);
    ~DescribedOptions();
    DescribedOptions(const DescribedOptions &) = delete;
    DescribedOptions &operator=(const DescribedOptions &) = delete;

    const SaverDescription &description() const { return m_description; }
    UserDefaultsController *controller() const { return m_controller.get(); }
    // The options sheet. Null when there is none: `why` is then empty for a saver without options, else the
    // line that says why its description cannot be built. The sheet must go before this; one at a time.
    QWidget *makeSheet(QString *why);
    // The sheet's edits that differ from what it started with, by resource name: what a preview of them
    // runs with.
    QVariantMap pendingValues() const;

private:
    SaverDescription m_description;
    QString m_bundlePath;
    std::vector<XrmOptionDescRec> m_table;
    std::unique_ptr<UserDefaultsController> m_controller;
    QPointer<QWidget> m_sheet;
    QVariantMap m_startValues;
};
