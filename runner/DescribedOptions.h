#pragma once

#include "runner/SaverDescription.h"

#include <drowsel/screenhack.h>

#include <memory>
#include <vector>

class QWidget;
class UserDefaultsController;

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
    // The options sheet; null, and `why` says why in one line, when there is none. It must go before this.
    QWidget *makeSheet(QString *why);

private:
    SaverDescription m_description;
    QString m_bundlePath;
    std::vector<XrmOptionDescRec> m_table;
    std::unique_ptr<UserDefaultsController> m_controller;
};
