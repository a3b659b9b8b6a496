#include "host/PrefsReader.h"

#include "host/SwitchTables.h"
#include "platform/JsonText.h"
#include "platform/PlatformLog.h"
#include "platform/ResourceValue.h"
#include "platform/UserDefaults.h"
#include "platform/UserDefaultsController.h"

#include <QDir>

#include <cstdlib>
#include <climits>
#include <cmath>
#include <cstring>
#include <pwd.h>

namespace {

bool isPrefixChar(char c)
{
    return c == '.' || c == '*' || c == ' ' || c == '\t';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool inList(const char *name, std::initializer_list<const char *> list)
{
    for (const char *s : list)
        if (strcmp(name, s) == 0)
            return true;
    return false;
}

const char *typeName(const QVariant &v)
{
    switch (valueKind(v)) {
    case ValueKind::Boolean: return "boolean";
    case ValueKind::Integer:
    case ValueKind::Unsigned: return "integer";
    case ValueKind::Real: return "double";
    default: return v.typeName() ? v.typeName() : "value";
    }
}

bool isNumber(const QVariant &v)
{
    ValueKind kind = valueKind(v);
    return kind == ValueKind::Boolean || isNumberKind(kind);
}

QString textForm(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? "1" : "0";
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    default: return v.toString();
    }
}

// "~/x" and "~user/x" to the home directory they name.
QByteArray expandTilde(const QByteArray &text)
{
    int slash = text.indexOf('/');
    QByteArray user = text.mid(1, slash - 1);
    QByteArray home;
    if (user.isEmpty()) {
        home = qgetenv("HOME");
        if (home.isEmpty())
            home = QFile::encodeName(QDir::homePath());
    } else if (const passwd *pw = getpwnam(user.constData())) {
        home = pw->pw_dir;
    } else {
        return text;
    }
    return home + text.mid(slash);
}

// The answer for the full name, else for the rest after its first dot, and so on: "Engine.delay" is
// answered by "delay" when nothing holds the full name.
template <typename Lookup>
QVariant lookUp(const char *name, Lookup lookup)
{
    const char *rest = name;
    for (;;) {
        QVariant v = lookup(JsonText::fromUtf8(rest));
        if (v.isValid())
            return v;
        const char *dot = strchr(rest, '.');
        if (!dot || !dot[1])
            return QVariant();
        rest = dot + 1;
    }
}

} // namespace

PrefsReader::PrefsReader(const QString &name, const XrmOptionDescRec *options, const char *const *defaults)
{
    m_userDefaults = &UserDefaults::forDomain(name);
    registerXrmKeys(options, defaults);
}

PrefsReader::~PrefsReader() = default;

QVariantMap PrefsReader::defaultsToDict(const char *const *defaults)
{
    QVariantMap dict;
    for (const char *const *line = defaults; line && *line; ++line) {
        QByteArray copy(*line);
        const char *p = copy.constData();
        while (*p && isPrefixChar(*p))
            ++p;
        const char *colon = strchr(p, ':');
        if (!colon) {
            DROWSEL_FAIL("%s: default resource line without a colon: \"%s\"", progname, *line);
        }
        QByteArray key(p, int(colon - p));
        const char *v = colon + 1;
        while (*v && isBlank(*v))
            ++v;
        const char *e = v + strlen(v);
        while (e > v && isBlank(e[-1]))
            --e;
        // A leading U+FEFF belongs to the name or value like any other character.
        dict.insert(JsonText::fromUtf8(key), resourceValueFromText(JsonText::fromUtf8(QByteArray(v, int(e - v)))));
    }
    return dict;
}

void PrefsReader::registerXrmKeys(const XrmOptionDescRec *options, const char *const *defaults)
{
    QVariantMap dict = defaultsToDict(defaults);
    m_userDefaults->registerDefaults(dict);
    m_controller = std::make_unique<UserDefaultsController>(*m_userDefaults, dict);
    for (const XrmOptionDescRec *o = options; o && o->option; ++o) {
        const char *name = switch_resource_name(o->specifier);
        if (!dict.contains(JsonText::fromUtf8(name))
            && !inList(name, {"font", "textLiteral", "textFile", "textURL", "textProgram", "imageDirectory"}))
            platform_log("warning: \"%s\" is in options but not defaults", name);
    }
}

UserDefaultsController *PrefsReader::userDefaultsController() const
{
    DROWSEL_ASSERT(m_controller, "userDefaultsController uninitialized");
    return m_controller.get();
}

QVariant PrefsReader::getObjectResource(const char *name) const
{
    return lookUp(name, [this](const QString &key) { return m_userDefaults->objectForKey(key); });
}

char *PrefsReader::getStringResource(const char *name) const
{
    QVariant v = getObjectResource(name);
    if (!v.isValid()) {
        if (!inList(name, {"eraseMode", "right3d", "left3d", "both3d", "none3d", "font", "labelFont", "titleFont",
                           "fpsFont", "foreground", "background"}))
            platform_log("warning: no preference \"%s\" [string]", name);
        return nullptr;
    }
    if (v.typeId() != QMetaType::QString)
        platform_log("asked for %s as a string, but it is a %s", name, typeName(v));
    QByteArray text = textForm(v).toUtf8();
    if (text.size() >= 2 && text.startsWith('\'') && text.endsWith('\''))
        text = text.mid(1, text.size() - 2);
    if (text.startsWith('~') && text.contains('/'))
        text = expandTilde(text);
    return strdup(text.constData());
}

double PrefsReader::getFloatResource(const char *name) const
{
    QVariant v = getObjectResource(name);
    if (!v.isValid()) {
        if (!inList(name, {"cycles", "size", "use3d", "delta3d", "wireframe", "showFPS", "fpsSolid", "fpsTop",
                           "mono", "count", "ncolors", "doFPS", "eraseSeconds", "antialias"}))
            platform_log("warning: no preference \"%s\" [float]", name);
        return 0.0;
    }
    if (v.typeId() == QMetaType::QString)
        return atof(v.toString().toUtf8().constData());
    if (isNumber(v))
        return v.toDouble();
    // A value the user set of the wrong kind: the hack cannot go on with it, the other views can.
    drowsel_fatal("%s = \"%s\" but should have been an NSNumber", name, qPrintable(v.toString()));
}

int PrefsReader::getIntegerResource(const char *name) const
{
    const double value = getFloatResource(name);
    const double exact = std::round(value);
    // Out of range (or not a number) has no integer value: take the nearest end of the range and say so.
    // The range is judged on the value itself, before narrowing: 2147483647 fits, its float does not.
    if (!(exact >= double(INT_MIN) && exact <= double(INT_MAX))) {
        int clamped = std::isnan(exact) ? 0 : exact > 0 ? INT_MAX : INT_MIN;
        platform_log("%s: warning: %s = %.17g is out of the integer range; using %d", progname, name, exact, clamped);
        return clamped;
    }
    // Narrowed to single precision, then rounded with halves away from zero; the narrowing can only
    // reach one past the range.
    double f = std::round(double(float(value)));
    return f >= double(INT_MAX) ? INT_MAX : f <= double(INT_MIN) ? INT_MIN : int(f);
}

bool PrefsReader::getBooleanResource(const char *name) const
{
    int i = getIntegerResource(name);
    if (i == 0 || i == 1)
        return i == 1;
    // A hand-edited value: the hack cannot go on with it, but the default is at hand.
    const QVariantMap defaults = m_userDefaults->registeredDefaults();
    QVariant d = lookUp(name, [&](const QString &key) { return defaults.value(key); });
    bool fallback = isNumber(d) && d.toDouble() == 1.0;
    platform_log("%s: warning: %s = %d but should have been 0 or 1; using its default, %s", progname, name, i,
                 fallback ? "true" : "false");
    return fallback;
}
