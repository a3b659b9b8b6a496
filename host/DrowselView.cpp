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
#include <typeinfo>

namespace {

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
    DROWSEL_ASSERT(setenv("PATH", value.constData(), 1) == 0, "setenv: %s", strerror(errno));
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
    DROWSEL_ASSERT(bundle, "no bundle for class %s", qPrintable(className()));
    QString path = bundle->bundlePath();
    QString symbol = Bundle::functionTableSymbol(path);
    auto opened = Bundle::open(path);
    DROWSEL_ASSERT(opened, "no CFBundle for \"%s\"", qPrintable(path));
    void *table = opened->dataPointerForName(symbol);
    DROWSEL_ASSERT(table, "no symbol \"%s\" in bundle %s", qPrintable(symbol), qPrintable(path));
    return static_cast<drowsel_function_table *>(table);
}

void DrowselView::setShellPath()
{
    auto bundle = Bundle::bundleForObject(this);
    DROWSEL_ASSERT(bundle, "no bundle for class %s", qPrintable(className()));
    QString resources = bundle->resourcePath();
    DROWSEL_ASSERT(!resources.isEmpty(), "no resourcePath for class %s", qPrintable(className()));
    prependToPath(QFile::encodeName(resources));
}

// The programs a hack starts read the saver's preferences domain from the environment. The environment is
// the process's, so the variable is set again on entry to each callback of this view's hack: a program
// started from a callback always sees the domain of the view it was started for.
void DrowselView::setResourcesEnv(const QString &name)
{
    auto bundle = Bundle::bundleForObject(this);
    DROWSEL_ASSERT(bundle, "no bundle for class %s", qPrintable(className()));
    m_domain = name.toUtf8();
    exportDomain();
}

void DrowselView::exportDomain()
{
    const char *now = getenv("DROWSEL_CLASSPATH");
    if (m_domain.isEmpty() || (now && m_domain == now))
        return;
    DROWSEL_ASSERT(setenv("DROWSEL_CLASSPATH", m_domain.constData(), 1) == 0, "setenv: %s", strerror(errno));
}

DrowselView::DrowselView(const QRect &frame, bool isPreview, QWidget *parent)
    : ScreenSaverView(frame, isPreview, parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The hack's setup fills this view's copy of the table: views of one saver share nothing they write.
    m_table = *findFunctionTable();
    setShellPath();

    OmbrelCallbackScope scope(this);
    setup_p = true;
    if (dwft->setup_cb)
        dwft->setup_cb(dwft, dwft->setup_arg);
    progname = progclass = dwft->progclass;

    QString name = UserDefaults::saverDomain(QString::fromUtf8(dwft->progclass));
    setResourcesEnv(name);

    size_t nBuiltinOptions = countUntilNull(default_options, optionEnd);
    size_t nHackOptions = countUntilNull(dwft->options, optionEnd);
    m_switches.assign(default_options, default_options + nBuiltinOptions);
    if (nHackOptions)
        m_switches.insert(m_switches.end(), dwft->options, dwft->options + nHackOptions);
    m_switches.push_back({nullptr, nullptr, 0, nullptr});
    dwft->options = m_switches.data();

    size_t nBuiltinDefaults = countUntilNull(default_defaults, lineEnd);
    size_t nHackDefaults = countUntilNull(dwft->defaults, lineEnd);
    std::vector<const char *> defaults(default_defaults, default_defaults + nBuiltinDefaults);
    if (nHackDefaults)
        defaults.insert(defaults.end(), dwft->defaults, dwft->defaults + nHackDefaults);
    defaults.push_back(nullptr);

    m_prefsReader = std::make_unique<PrefsReader>(name, dwft->options, defaults.data());
    next_frame_time = 0;
}

void DrowselView::enterCallback()
{
    m_outside.push_back({progname, progclass, ya_random_use(&m_random)});
    // A table names its hack once its setup has run; a setup still running prints under the name before.
    if (dwft->progclass)
        progname = progclass = dwft->progclass;
    exportDomain();
    prepareContext();
}

void DrowselView::leaveCallback()
{
    DROWSEL_ASSERT(!m_outside.empty(), "no callback to leave");
    Outside was = m_outside.back();
    m_outside.pop_back();
    progname = was.progname;
    progclass = was.progclass;
    ya_random_use(was.random);
}

UserDefaultsController *DrowselView::userDefaultsController()
{
    return m_prefsReader->userDefaultsController();
}


// The principal class of a bundle that brings none of its own: a saver written in C names "DrowselView" in its
// Info.json, or links the forwarder drowsel_add_saver generates for "Drowsel<Name>View".
extern "C" __attribute__((visibility("default"))) ScreenSaverView *DrowselView_create(const QRect &frame,
                                                                                      bool isPreview)
{
    return new DrowselView(frame, isPreview);
}
