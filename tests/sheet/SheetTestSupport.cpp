/*
 * Sets up sheet tests: a switch table made of the host's built-in switches and a hack's own, a map
 * of default values, and a fresh preferences domain. The constructor registers the initial values
 * as the domain's defaults and then gives the same values to a controller over them. build writes
 * each description to a new numbered file in the temporary directory and has
 * DrowselConfigSheet::create parse it against the switch table and that controller.
 */
#include "tests/sheet/SheetTestSupport.h"

#include "host/SwitchTables.h"
#include "tests/TestSupport.h"

#include <QFile>

namespace {

// The host's built-in switches, then the hack's own.
const std::vector<XrmOptionDescRec> kOptions = withBuiltinSwitches({
    {"-delay", ".delay", XrmoptionSepArg, nullptr},
    {"-count", "*.count", XrmoptionSepArg, nullptr},
    {"-speed", ".speed", XrmoptionSepArg, nullptr},
    {"-title", ".title", XrmoptionSepArg, nullptr},
    {"-stitch", ".stitch", XrmoptionNoArg, (void *)"True"},
    {"-no-stitch", ".stitch", XrmoptionNoArg, (void *)"False"},
    {"-spin", ".spin", XrmoptionNoArg, (void *)"True"},
    {"-no-spin", ".spin", XrmoptionNoArg, (void *)"False"},
    {"-mode", ".mode", XrmoptionSepArg, nullptr},
    {"-fast", ".mode", XrmoptionNoArg, (void *)"fast"},
    {"-shape", ".shape", XrmoptionSepArg, nullptr},
});

} // namespace

QVariantMap SheetEnv::defaultValues()
{
    // delay and count are given as qlonglong, so the map holds 64-bit integers rather than int.
    return {{"delay", qlonglong(40000)}, {"count", qlonglong(8)},    {"speed", 0.5},
            {"title", "Hello"},          {"stitch", true},           {"spin", false},
            {"mode", "slow"},            {"textMode", "date"},       {"grabDesktopImages", true},
            {"chooseRandomImages", false}, {"imageDirectory", "~/Pictures"}};
}

const XrmOptionDescRec *SheetEnv::options()
{
    // kOptions lives for the whole program, so the returned pointer stays valid.
    return kOptions.data();
}

SheetEnv::SheetEnv(const QVariantMap &initial)
    : domain(TestSupport::freshDomain("sheet")), defaults(&UserDefaults::forDomain(domain))
{
    // The defaults are registered before the controller is made over them.
    defaults->registerDefaults(initial);
    controller = std::make_unique<UserDefaultsController>(*defaults, initial);
}

QString SheetEnv::wrap(const QString &body)
{
    // A "Test." description is added only when the body has no description element, so a body with
    // its own never ends up with two.
    QString desc = body.contains("<_description") ? QString() : QString("<_description>Test.</_description>");
    return "<screensaver name=\"t\" _label=\"T\">" + body + desc + "</screensaver>";
}

std::unique_ptr<DrowselConfigSheet> SheetEnv::build(const QString &xml)
{
    // The pre-increment numbers the files d1.xml, d2.xml and so on, so every build in one
    // environment writes a new file and never overwrites an earlier one.
    QString path = dir.path() + QString("/d%1.xml").arg(++files);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(xml.toUtf8());
    f.close();
    // The sheet from create is owned by the returned pointer.
    return std::unique_ptr<DrowselConfigSheet>(DrowselConfigSheet::create(path, kOptions.data(), controller.get()));
}
