#include "host/DrowselView.h"

#include "host/PrefsReader.h"
#include "host/SwitchTables.h"
#include "platform/Bundle.h"
#include "platform/GraphicsContext.h"
#include "platform/PlatformLog.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <map>
#include <typeinfo>

namespace {

const char *const kSource = "host/DrowselView";

template <typename T>
size_t countUntilNull(const T *list, bool (*isEnd)(const T &))
{
    size_t n = 0;
    while (list && !isEnd(list[n]))
        ++n;
    return n;
}

bool optionEnd(const XrmOptionDescRec &o) { return o.option == nullptr; }
bool lineEnd(const char *const &l) { return l == nullptr; }

// Adds a folder at the front of PATH unless it is there already: views come and go all day, and PATH must
// not grow with them.
void prependToPath(const QByteArray &folder)
{
    const char *old = getenv("PATH");
    QByteArray path = old ? QByteArray(old) : QByteArray("/bin");
    if (path.split(':').contains(folder))
        return;
    QByteArray value = folder + ":" + path;
    DROWSEL_ASSERT(setenv("PATH", value.constData(), 1) == 0, "DrowselView::setShellPath", kSource, "setenv: %s",
                   strerror(errno));
}

} // namespace

QString DrowselView::className() const
{
    int status = 0;
    char *name = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    QString result = QString::fromUtf8(status == 0 && name ? name : typeid(*this).name());
    free(name);
    return result;
}

drowsel_function_table *DrowselView::findFunctionTable()
{
    auto bundle = Bundle::bundleForObject(this);
    DROWSEL_ASSERT(bundle, "DrowselView::findFunctionTable", kSource, "no bundle for class %s",
                   qPrintable(className()));
    QString path = bundle->bundlePath();
    QString symbol = Bundle::functionTableSymbol(path);
    auto opened = Bundle::open(path);
    DROWSEL_ASSERT(opened, "DrowselView::findFunctionTable", kSource, "no CFBundle for \"%s\"", qPrintable(path));
    void *table = opened->dataPointerForName(symbol);
    DROWSEL_ASSERT(table, "DrowselView::findFunctionTable", kSource, "no symbol \"%s\" in bundle %s",
                   qPrintable(symbol), qPrintable(path));
    return static_cast<drowsel_function_table *>(table);
}

void DrowselView::setShellPath()
{
    auto bundle = Bundle::bundleForObject(this);
    DROWSEL_ASSERT(bundle, "DrowselView::setShellPath", kSource, "no bundle for class %s", qPrintable(className()));
    QString resources = bundle->resourcePath();
    DROWSEL_ASSERT(!resources.isEmpty(), "DrowselView::setShellPath", kSource, "no resourcePath for class %s",
                   qPrintable(className()));
    prependToPath(QFile::encodeName(resources));
}

void DrowselView::setResourcesEnv(const QString &name)
{
    auto bundle = Bundle::bundleForObject(this);
    DROWSEL_ASSERT(bundle, "DrowselView::setResourcesEnv", kSource, "no bundle for class %s",
                   qPrintable(className()));
    DROWSEL_ASSERT(setenv("DROWSEL_CLASSPATH", name.toUtf8().constData(), 1) == 0, "DrowselView::setResourcesEnv",
                   kSource, "setenv: %s", strerror(errno));
}

DrowselView::DrowselView(const QRect &frame, bool isPreview, QWidget *parent)
    : ScreenSaverView(frame, isPreview, parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    dwft = findFunctionTable();
    setShellPath();

    setup_p = true;
    XrmOptionDescRec *options = setUpTable(dwft);

    QString name = UserDefaults::saverDomain(QString::fromUtf8(dwft->progclass));
    setResourcesEnv(name);

    size_t nBuiltinDefaults = countUntilNull(default_defaults, lineEnd);
    size_t nHackDefaults = countUntilNull(dwft->defaults, lineEnd);
    auto *defaults = static_cast<const char **>(calloc(nBuiltinDefaults + nHackDefaults + 1, sizeof(char *)));
    memcpy(defaults, default_defaults, nBuiltinDefaults * sizeof(char *));
    if (nHackDefaults)
        memcpy(defaults + nBuiltinDefaults, dwft->defaults, nHackDefaults * sizeof(char *));

    m_prefsReader = std::make_unique<PrefsReader>(name, options, defaults);
    free(defaults);

    progname = progclass = dwft->progclass;
    next_frame_time = 0;
}

XrmOptionDescRec *DrowselView::setUpTable(drowsel_function_table *table)
{
    // Once per table and process: the hack's setup runs once, and the table's switches become the built-in
    // ones followed by the hack's, which the sheet and the command line read from then on.
    static std::map<const drowsel_function_table *, XrmOptionDescRec *> merged;
    auto at = merged.find(table);
    if (at != merged.end())
        return at->second;
    if (table->setup_cb)
        table->setup_cb(table, table->setup_arg);
    size_t nBuiltinOptions = countUntilNull(default_options, optionEnd);
    size_t nHackOptions = countUntilNull(table->options, optionEnd);
    auto *options = static_cast<XrmOptionDescRec *>(calloc(nBuiltinOptions + nHackOptions + 1, sizeof(XrmOptionDescRec)));
    memcpy(options, default_options, nBuiltinOptions * sizeof(XrmOptionDescRec));
    if (nHackOptions)
        memcpy(options + nBuiltinOptions, table->options, nHackOptions * sizeof(XrmOptionDescRec));
    table->options = options;
    merged[table] = options;
    return options;
}

void DrowselView::prepareContext()
{
    progname = progclass = dwft->progclass;
}

UserDefaultsController *DrowselView::userDefaultsController()
{
    return m_prefsReader->userDefaultsController();
}


