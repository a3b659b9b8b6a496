// Arbitrary XML descriptions through the preferences sheet: one that cannot be built gives no sheet, so
// only real faults end a run.
#include "sheet/DrowselConfigSheet.h"
#include "sheet/SheetDescription.h"

#include "host/SwitchTables.h"
#include "platform/UserDefaults.h"
#include "platform/UserDefaultsController.h"

#include <QDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

// In a file of its own: Qt's application header and the hack-facing one both name a Display.
void makeApplication(int *argc, char ***argv);

namespace {

const std::vector<XrmOptionDescRec> kOptions = withBuiltinSwitches({
    {"-delay", ".delay", XrmoptionSepArg, nullptr},
    {"-count", ".count", XrmoptionSepArg, nullptr},
    {"-speed", ".speed", XrmoptionSepArg, nullptr},
    {"-spin", ".spin", XrmoptionNoArg, (void *)"True"},
    {"-no-spin", ".spin", XrmoptionNoArg, (void *)"False"},
    {"-mode", ".mode", XrmoptionSepArg, nullptr},
    {"-fast", ".mode", XrmoptionNoArg, (void *)"fast"},
});

UserDefaultsController *controller()
{
    static std::unique_ptr<UserDefaultsController> c = [] {
        UserDefaults &d = UserDefaults::forDomain("org.drowsel.fuzz");
        QVariantMap initial{{"delay", qlonglong(40000)}, {"count", qlonglong(8)}, {"speed", 0.5},
                            {"spin", true},              {"mode", "slow"},       {"textMode", "date"}};
        d.registerDefaults(initial);
        return std::make_unique<UserDefaultsController>(d, initial);
    }();
    return c.get();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Preferences of the fuzzer's own, never the user's.
    setenv("XDG_CONFIG_HOME", qPrintable(QDir::tempPath() + "/drowsel-fuzz-config"), 1);
    makeApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray text(reinterpret_cast<const char *>(data), int(size));
    std::unique_ptr<DrowselConfigSheet> sheet(
        DrowselConfigSheet::createFromText(text, "fuzz.xml", kOptions.data(), controller()));
    if (sheet) {
        sheet->resetClicked();
        sheet->cancelClicked();
    }
    description_html(QString::fromUtf8(text));
    return 0;
}
