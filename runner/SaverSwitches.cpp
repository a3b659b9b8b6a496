/*
 * Parses a saver's command-line arguments against an Xrm-style switch table that ends at an entry
 * with a null option. Each argument must equal a switch name exactly: a separate-argument switch
 * takes the next argument, and any other switch takes its table value. Values are typed by
 * resourceValueFromText and keyed by the resource name of the switch's specifier. The first bad
 * argument stops parsing, with an error line and the resources gathered up to then. switchList and
 * switchNames walk the same table for messages.
 */
#include "runner/SaverSwitches.h"

#include "host/SwitchTables.h"
#include "platform/ResourceValue.h"

namespace {

QString resourceName(const char *specifier)
{
    return QString::fromUtf8(switch_resource_name(specifier));
}

const XrmOptionDescRec *findSwitch(const XrmOptionDescRec *table, const QString &arg)
{
    // A null table yields no match.
    for (const XrmOptionDescRec *o = table; o && o->option; ++o)
        if (arg == QString::fromUtf8(o->option))
            return o;
    return nullptr;
}

} // namespace

SaverSwitches parseSaverSwitches(const XrmOptionDescRec *table, const QStringList &args, const QVariantMap &defaults,
                                 const QStringList &ownSwitches)
{
    SaverSwitches result;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        const XrmOptionDescRec *o = findSwitch(table, arg);
        if (!o) {
            result.error = QString("unknown switch \"%1\"; valid switches are: %2").arg(arg, switchList(table, ownSwitches));
            return result;
        }
        QString value;
        if (o->argKind == XrmoptionSepArg) {
            if (i + 1 >= args.size()) {
                result.error = QString("switch \"%1\" needs a value").arg(arg);
                return result;
            }
            // ++i consumes the value so that it is not read as a switch. Example: "-delay 5"
            // stores 5 under the resource of -delay.
            value = args[++i];
        } else {
            value = QString::fromUtf8(static_cast<const char *>(o->value));
        }
        QString resource = resourceName(o->specifier);
        QVariant typed = resourceValueFromText(value);
        // Checked only when the resource's default is a number. Example: "-count many" fails
        // against a numeric default, while a resource with no default takes any text.
        if (o->argKind == XrmoptionSepArg && isNumberKind(valueKind(defaults.value(resource)))
            && !isNumberKind(valueKind(typed))) {
            result.error = QString("switch \"%1\" takes a number, not \"%2\"").arg(arg, value);
            return result;
        }
        // A later occurrence of the same resource overwrites an earlier one.
        result.resources.insert(resource, typed);
    }
    return result;
}

QString switchList(const XrmOptionDescRec *table, const QStringList &first)
{
    QStringList leading, trailing;
    // Example: a table with -a taking a value and -b without one, and first holding "-b", gives
    // "-b -a VALUE".
    for (const XrmOptionDescRec *o = table; o && o->option; ++o) {
        QString name = QString::fromUtf8(o->option);
        (first.contains(name) ? leading : trailing) << (o->argKind == XrmoptionSepArg ? name + " VALUE" : name);
    }
    return (leading + trailing).join(' ');
}

QStringList switchNames(const XrmOptionDescRec *table)
{
    QStringList names;
    for (const XrmOptionDescRec *o = table; o && o->option; ++o)
        names << QString::fromUtf8(o->option);
    return names;
}
