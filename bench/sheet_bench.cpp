// Building the preferences sheet of a description with 40 controls: it should open without a visible
// pause (under 50 ms).
#include "sheet/DrowselConfigSheet.h"

#include <drowsel/screenhack.h>
#include "platform/UserDefaults.h"
#include "platform/UserDefaultsController.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

void startWidgetApplication(int &argc, char **argv);

namespace {

// Maps command-line switches to resources. -spin and -no-spin both set .spin, to True or False,
// and -fast sets .mode to fast. The all-null entry ends the table.
const XrmOptionDescRec kOptions[] = {
    {"-delay", ".delay", XrmoptionSepArg, nullptr},   {"-count", ".count", XrmoptionSepArg, nullptr},
    {"-speed", ".speed", XrmoptionSepArg, nullptr},   {"-title", ".title", XrmoptionSepArg, nullptr},
    {"-spin", ".spin", XrmoptionNoArg, (void *)"True"}, {"-no-spin", ".spin", XrmoptionNoArg, (void *)"False"},
    {"-mode", ".mode", XrmoptionSepArg, nullptr},     {"-fast", ".mode", XrmoptionNoArg, (void *)"fast"},
    {nullptr, nullptr, 0, nullptr},
};

// Eight of each kind: checkbox, slider, spin button, menu, text field.
QByteArray fortyControls()
{
    QByteArray xml = "<screensaver name=\"bench\" _label=\"Bench\">\n";
    // Five controls per pass, with the select counting as one control with three items, so eight
    // passes give 40.
    for (int i = 0; i < 8; ++i) {
        xml += "<boolean _label=\"Spin " + QByteArray::number(i) + "\" arg-set=\"-spin\"/>\n";
        xml += "<number type=\"slider\" arg=\"-delay %\" _label=\"Delay\" _low-label=\"Short\" _high-label=\"Long\" "
               "low=\"0\" high=\"100000\" default=\"40000\" convert=\"invert\"/>\n";
        xml += "<number type=\"spinbutton\" arg=\"-count %\" _label=\"Count\" low=\"1\" high=\"40\" default=\"8\"/>\n";
        xml += "<select id=\"mode\"><item _label=\"Slow\"/><item _label=\"Fast\" arg-set=\"-fast\"/>"
               "<item _label=\"Medium\" arg-set=\"-mode medium\"/></select>\n";
        xml += "<string _label=\"Title:\" arg=\"-title %\"/>\n";
    }
    xml += "<_description>A benchmark, with forty controls. http://example.org/</_description>\n</screensaver>\n";
    return xml;
}

void BM_BuildSheetOfFortyControls(benchmark::State &state)
{
    // Set before UserDefaults::forDomain is called, pointing configuration at a directory under
    // the temporary path.
    setenv("XDG_CONFIG_HOME", qPrintable(QDir::tempPath() + "/drowsel-bench-config"), 1);
    UserDefaults &d = UserDefaults::forDomain("org.drowsel.bench");
    QVariantMap initial{{"delay", qlonglong(40000)}, {"count", qlonglong(8)}, {"spin", true}, {"mode", "slow"},
                        {"title", "Hi"}};
    // The same map serves as the registered defaults and as the controller's initial values; its
    // keys match the resource names in kOptions.
    d.registerDefaults(initial);
    UserDefaultsController controller(d, initial);
    QByteArray xml = fortyControls();
    for (auto _ : state) {
        // unique_ptr deletes each sheet at the end of its iteration, so the timed figure includes
        // tearing the sheet down as well as building it.
        std::unique_ptr<DrowselConfigSheet> sheet(
            DrowselConfigSheet::createFromText(xml, "bench.xml", kOptions, &controller));
        benchmark::DoNotOptimize(sheet.get());
    }
}
BENCHMARK(BM_BuildSheetOfFortyControls)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The widget application must exist before any sheet is built, and so before the benchmarks
    // run.
    startWidgetApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
