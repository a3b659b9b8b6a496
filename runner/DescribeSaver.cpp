/*
 * Builds a SaverDescription from a live saver view and returns it as JSON. The description holds
 * the view's preferences domain, its XML description file when one exists in `resourcePath`, its
 * switch table and its registered defaults. A window can then build the options sheet from it
 * without loading the saver.
 */
#include "runner/DescribeSaver.h"

#include <drowsel/screenhack.h>
#include "platform/ScreenSaverView.h"
#include "platform/UserDefaults.h"
#include "runner/SaverDescription.h"

#include <QFileInfo>

QByteArray describeSaver(const QString &name, const QString &resourcePath, const ScreenSaverView &view)
{
    SaverDescription d;
    d.name = name;
    d.domain = view.preferencesDomain();
    // The view looks for its description under its class's name, as a sheet built here would.
    const QString file = UserDefaults::progclassOfDomain(d.domain).toLower() + ".xml";
    if (QFileInfo(resourcePath + "/" + file).isFile())
        d.descriptionFile = file;
    // The switch table ends at the first entry with a null option, and a null table gives no
    // switches. A value is kept only for switches that take no argument.
    for (const XrmOptionDescRec *o = view.commandLineSwitches(); o && o->option; ++o) {
        SaverDescription::Switch s;
        s.option = o->option;
        s.specifier = o->specifier ? o->specifier : "";
        s.takesValue = o->argKind == XrmoptionSepArg;
        if (!s.takesValue && o->value)
            s.value = static_cast<const char *>(o->value);
        d.switches << s;
    }
    d.defaults = UserDefaults::forDomain(d.domain).registeredDefaults();
    return d.toJson();
}
