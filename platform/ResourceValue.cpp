#include "platform/ResourceValue.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool onlyBlanks(const char *p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return *p == '\0';
}

} // namespace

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
    return QVariant(text);
}
