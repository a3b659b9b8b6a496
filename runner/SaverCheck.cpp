#include "runner/SaverCheck.h"

#include <drowsel/screenhack.h>
#include "platform/Bundle.h"
#include "platform/PlatformLog.h"
#include "platform/ScreenSaverView.h"
#include "runner/SaverTable.h"

#include <QFileInfo>

#include <memory>

namespace {

// Collects the log's lines for as long as it lives.
class LogCollector {
public:
    explicit LogCollector(QStringList *lines)
        : m_before(platform_set_log_sink([lines](const std::string &l) { *lines << QString::fromStdString(l); }))
    {
    }
    ~LogCollector() { platform_set_log_sink(std::move(m_before)); }
    LogCollector(const LogCollector &) = delete;
    LogCollector &operator=(const LogCollector &) = delete;

private:
    PlatformLogSink m_before;
};

// One line for each callback the view calls without looking that the table lacks.
QStringList missingCallbacks(const drowsel_function_table &t)
{
    QStringList missing;
    for (int i = 0; const char *name = drowsel_missing_callback(&t, i); ++i)
        missing << QString("the function table has no %1").arg(name);
    return missing;
}

} // namespace

QStringList checkSaver(const QString &bundlePath, QString *name)
{
    *name = QFileInfo(bundlePath).completeBaseName();
    auto bundle = Bundle::open(bundlePath);
    if (!bundle)
        return {QString("no readable Contents/Info.json in %1").arg(bundlePath)};
    *name = bundle->name();
    // The table first: a module without it is no saver, whatever else it holds.
    if (!SaverTable::of(*bundle).exists())
        return {bundle->loadError()};
    PrincipalClassFactory factory = bundle->principalClass();
    if (!factory)
        return {bundle->loadError()};

    QStringList problems;
    {
        LogCollector collector(&problems);
        std::unique_ptr<ScreenSaverView> view(factory(QRect(0, 0, 320, 240), true));
        if (const drowsel_function_table *table = view->functionTable())
            problems << missingCallbacks(*table);
        else
            problems << QString("its principal class %1 shows no function table").arg(bundle->principalClassName());
        // Building the sheet reads the whole description against the merged switch table.
        delete view->configureSheet();
    }
    return problems;
}
