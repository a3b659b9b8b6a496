/*
 * Serialises a saver description to JSON and reads it back with every field checked for size, type
 * and shape, since the JSON comes from a child that may print anything. toJson writes the same
 * keys fromJson reads: name, domain, description, switches and defaults. fromJson stops at the
 * first problem, sets `error` to a one-line reason and returns nothing, so a description is taken
 * whole or not at all.
 */
#include "runner/SaverDescription.h"

#include "platform/JsonText.h"
#include "platform/UserDefaults.h"

#include <QRegularExpression>
#include <QVariantList>

QByteArray SaverDescription::toJson() const
{
    QVariantList table;
    for (const Switch &s : switches) {
        // Option and specifier bytes go through UTF-8 text, because JSON has no raw bytes.
        QVariantMap entry{{"option", QString::fromUtf8(s.option)},
                          {"specifier", QString::fromUtf8(s.specifier)},
                          {"takesValue", s.takesValue}};
        // A null value is left out rather than written empty, so fromJson gives back a null
        // QByteArray for it.
        if (!s.value.isNull())
            entry.insert("value", QString::fromUtf8(s.value));
        table << entry;
    }
    return JsonText::write(QVariantMap{{"name", name},
                                       {"domain", domain},
                                       {"description", descriptionFile},
                                       {"switches", table},
                                       {"defaults", defaults}});
}

std::optional<SaverDescription> SaverDescription::fromJson(const QByteArray &json, QString *error)
{
    auto fail = [error](const QString &why) {
        *error = why;
        return std::nullopt;
    };
    // Size is checked before parsing, so an oversized reply is never parsed.
    if (json.size() > kMaxBytes)
        return fail(QString("its description is larger than %1 KiB").arg(kMaxBytes / 1024));
    QString why;
    const std::optional<QVariant> parsed = JsonText::parse(json, &why);
    if (!parsed || parsed->typeId() != QMetaType::QVariantMap)
        return fail(QString("its description is not a JSON object%1").arg(why.isEmpty() ? "" : ": " + why));
    const QVariantMap top = parsed->toMap();
    // text accepts a missing key, or a string of at most kMaxTextBytes UTF-8 bytes; ok only ever
    // goes from true to false, so one check after several calls catches any bad field.
    auto text = [&](const QVariantMap &map, const char *key, bool *ok) {
        const QVariant v = map.value(key);
        *ok = *ok && (!v.isValid() || v.typeId() == QMetaType::QString) && v.toString().toUtf8().size() <= kMaxTextBytes;
        return v.toString();
    };
    bool ok = true;
    SaverDescription d;
    d.name = text(top, "name", &ok);
    d.domain = text(top, "domain", &ok);
    d.descriptionFile = text(top, "description", &ok);
    if (!ok)
        return fail("its description holds a name that is not a short text");
    // The domain names a file in the preferences folder, and the description a file in the bundle's
    // Resources folder: neither may reach outside it.
    static const QRegularExpression plainName("^[^/\\x00-\\x1f]+$");
    // The domain must start with what saverDomain gives for an empty name.
    const QString prefix = UserDefaults::saverDomain(QString());
    // The domain may hold no slash or control character and may not end in "..", so it stays one
    // plain name in the preferences folder.
    if (!d.domain.startsWith(prefix) || !plainName.match(d.domain).hasMatch() || d.domain.endsWith(".."))
        return fail(QString("its description names a preferences domain that is not a saver's: \"%1\"").arg(d.domain));
    // An empty description file is allowed; otherwise "." and ".." are refused along with slashes,
    // so it stays a plain name inside Resources.
    if (!d.descriptionFile.isEmpty() &&
        (!plainName.match(d.descriptionFile).hasMatch() || d.descriptionFile == "." || d.descriptionFile == ".."))
        return fail(QString("its description names a file outside its bundle: \"%1\"").arg(d.descriptionFile));
    const QVariantList table = top.value("switches").toList();
    if (table.size() > kMaxSwitches)
        return fail(QString("its description has more than %1 switches").arg(kMaxSwitches));
    for (const QVariant &entry : table) {
        const QVariantMap m = entry.toMap();
        Switch s;
        s.option = text(m, "option", &ok).toUtf8();
        s.specifier = text(m, "specifier", &ok).toUtf8();
        // takesValue is not type-checked: toBool turns a missing key into false.
        s.takesValue = m.value("takesValue").toBool();
        // value is read only when the key is present, so a switch without it keeps a null value,
        // matching what toJson leaves out.
        if (m.contains("value"))
            s.value = text(m, "value", &ok).toUtf8();
        if (!ok || s.option.isEmpty() || s.specifier.isEmpty())
            return fail("its description holds a switch that is not an option and a resource");
        d.switches << s;
    }
    const QVariant defaults = top.value("defaults");
    // A missing defaults key is allowed and gives an empty map; one that is present must be an
    // object.
    if (defaults.isValid() && defaults.typeId() != QMetaType::QVariantMap)
        return fail("its description's defaults are not a JSON object");
    const QVariantMap values = defaults.toMap();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int type = it.value().typeId();
        // Objects, lists and invalid values are refused, so each default is a single scalar.
        if (type == QMetaType::QVariantMap || type == QMetaType::QVariantList || !it.value().isValid())
            return fail(QString("its default for \"%1\" is not a boolean, number or text").arg(it.key()));
    }
    d.defaults = values;
    return d;
}
