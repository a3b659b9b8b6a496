/*
 * Classifies preference values by the type their QVariant holds, and turns resource text into a
 * boolean, integer, double or text. Parsing tries the boolean words first, then a base-10 integer,
 * then a double made only of plain decimal characters, and keeps the text when none fits.
 */
#include "platform/ResourceValue.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool onlyBlanks(const char *p)
{
    // Trailing spaces and tabs are allowed after a number; anything else makes that parse fail.
    while (*p == ' ' || *p == '\t')
        ++p;
    return *p == '\0';
}

} // namespace

ValueKind valueKind(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return ValueKind::Boolean;
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return ValueKind::Integer;
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return ValueKind::Unsigned;
    case QMetaType::Float:
    case QMetaType::Double:
        return ValueKind::Real;
    case QMetaType::QString:
        return ValueKind::Text;
    case QMetaType::QVariantMap:
        return ValueKind::Map;
    case QMetaType::QVariantList:
        return ValueKind::List;
    default:
        return ValueKind::Other;
    }
}

QVariant resourceValueFromText(const QString &text)
{
    if (text.compare("true", Qt::CaseInsensitive) == 0 || text.compare("yes", Qt::CaseInsensitive) == 0)
        return QVariant(true);
    if (text.compare("false", Qt::CaseInsensitive) == 0 || text.compare("no", Qt::CaseInsensitive) == 0)
        return QVariant(false);
    QByteArray utf8 = text.toUtf8();
    const char *s = utf8.constData();
    if (*s) {
        char *end = nullptr;
        // errno is cleared so that an out-of-range integer is caught: "99999999999999999999" sets
        // ERANGE and is then read as a double.
        errno = 0;
        long long i = strtoll(s, &end, 10);
        if (end != s && errno == 0 && onlyBlanks(end))
            return QVariant(qlonglong(i));
        // Plain decimal notation only: no hexadecimal, infinities or NaNs.
        if (strspn(s, "0123456789+-.eE \t") == strlen(s)) {
            double d = strtod(s, &end);
            if (end != s && onlyBlanks(end))
                return QVariant(d);
        }
    }
    // Empty text, and inputs such as "0x10" or "inf", end up here as text.
    return QVariant(text);
}
