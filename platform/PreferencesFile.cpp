#include "platform/PreferencesFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

class Parser {
public:
    explicit Parser(const QByteArray &text) : m_p(text.constData()), m_end(text.constData() + text.size()) {}

    std::optional<QVariantMap> parseDocument()
    {
        QVariantMap map;
        skipBlanks();
        if (!eat('{'))
            return std::nullopt;
        skipBlanks();
        if (!eat('}')) {
            for (;;) {
                skipBlanks();
                auto key = parseString();
                if (!key)
                    return std::nullopt;
                skipBlanks();
                if (!eat(':'))
                    return std::nullopt;
                skipBlanks();
                auto value = parseValue();
                if (!value)
                    return std::nullopt;
                map.insert(*key, *value);
                skipBlanks();
                if (eat(','))
                    continue;
                if (eat('}'))
                    break;
                return std::nullopt;
            }
        }
        skipBlanks();
        if (m_p != m_end)
            return std::nullopt;
        return map;
    }

private:
    void skipBlanks()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }
    bool eat(char c)
    {
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }
    bool eatWord(const char *word)
    {
        size_t n = strlen(word);
        if (size_t(m_end - m_p) >= n && memcmp(m_p, word, n) == 0) {
            m_p += n;
            return true;
        }
        return false;
    }

    std::optional<uint> hex4()
    {
        if (m_end - m_p < 4)
            return std::nullopt;
        uint v = 0;
        for (int i = 0; i < 4; ++i) {
            char c = *m_p++;
            v <<= 4;
            if (c >= '0' && c <= '9') v |= uint(c - '0');
            else if (c >= 'a' && c <= 'f') v |= uint(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= uint(c - 'A' + 10);
            else return std::nullopt;
        }
        return v;
    }

    std::optional<QString> parseString()
    {
        if (!eat('"'))
            return std::nullopt;
        QByteArray utf8;
        while (m_p < m_end && *m_p != '"') {
            char c = *m_p++;
            if (uchar(c) < 0x20)
                return std::nullopt;
            if (c != '\\') {
                utf8 += c;
                continue;
            }
            if (m_p == m_end)
                return std::nullopt;
            char e = *m_p++;
            switch (e) {
            case '"': utf8 += '"'; break;
            case '\\': utf8 += '\\'; break;
            case '/': utf8 += '/'; break;
            case 'b': utf8 += '\b'; break;
            case 'f': utf8 += '\f'; break;
            case 'n': utf8 += '\n'; break;
            case 'r': utf8 += '\r'; break;
            case 't': utf8 += '\t'; break;
            case 'u': {
                auto u = hex4();
                if (!u)
                    return std::nullopt;
                char32_t cp = *u;
                if (cp >= 0xD800 && cp < 0xDC00) {
                    if (!eatWord("\\u"))
                        return std::nullopt;
                    auto lo = hex4();
                    if (!lo || *lo < 0xDC00 || *lo >= 0xE000)
                        return std::nullopt;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (*lo - 0xDC00);
                } else if (cp >= 0xDC00 && cp < 0xE000) {
                    return std::nullopt;
                }
                utf8 += QString::fromUcs4(&cp, 1).toUtf8();
                break;
            }
            default:
                return std::nullopt;
            }
        }
        if (!eat('"'))
            return std::nullopt;
        return QString::fromUtf8(utf8);
    }

    std::optional<QVariant> parseNumber()
    {
        const char *start = m_p;
        bool isDouble = false;
        eat('-');
        if (m_p == m_end || !(*m_p >= '0' && *m_p <= '9'))
            return std::nullopt;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
            ++m_p;
        if (eat('.')) {
            isDouble = true;
            if (m_p == m_end || !(*m_p >= '0' && *m_p <= '9'))
                return std::nullopt;
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            isDouble = true;
            ++m_p;
            if (!eat('+'))
                eat('-');
            if (m_p == m_end || !(*m_p >= '0' && *m_p <= '9'))
                return std::nullopt;
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
        }
        QByteArray lexeme(start, int(m_p - start));
        bool ok = false;
        if (!isDouble) {
            qlonglong v = lexeme.toLongLong(&ok);
            if (ok)
                return QVariant(v);
        }
        double d = lexeme.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return QVariant(d);
    }

    std::optional<QVariant> parseValue()
    {
        if (m_p == m_end)
            return std::nullopt;
        if (*m_p == '"') {
            auto s = parseString();
            if (!s)
                return std::nullopt;
            return QVariant(*s);
        }
        if (eatWord("true"))
            return QVariant(true);
        if (eatWord("false"))
            return QVariant(false);
        return parseNumber();
    }

    const char *m_p;
    const char *m_end;
};

QByteArray quote(const QString &s)
{
    QByteArray out = "\"";
    for (char c : s.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (uchar(c) < 0x20)
                out += QByteArray("\\u00") + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
    return out;
}

QByteArray formatValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? "true" : "false";
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QByteArray::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        double d = v.toDouble();
        if (!std::isfinite(d))
            return quote(QString::number(d));
        QByteArray s = QByteArray::number(d, 'g', 17);
        if (!s.contains('.') && !s.contains('e'))
            s += ".0";
        return s;
    }
    default:
        return quote(v.toString());
    }
}

} // namespace

namespace PreferencesFile {

std::optional<QVariantMap> parse(const QByteArray &text)
{
    return Parser(text).parseDocument();
}

QByteArray serialize(const QVariantMap &values)
{
    QByteArray out = "{\n";
    int i = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) {
        out += "  " + quote(it.key()) + ": " + formatValue(it.value());
        out += (i + 1 < values.size()) ? ",\n" : "\n";
    }
    out += "}\n";
    return out;
}

bool writeAtomically(const QString &path, const QByteArray &contents, QString *error)
{
    auto fail = [&](const QString &what) {
        if (error)
            *error = what + ": " + QString::fromLocal8Bit(strerror(errno));
        return false;
    };
    QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(info.absolutePath());
    QByteArray target = QFile::encodeName(path);
    QByteArray temp = target + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0)
        return fail(QString::fromLocal8Bit(temp));
    const char *p = contents.constData();
    qsizetype left = contents.size();
    while (left > 0) {
        ssize_t n = write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int saved = errno;
            close(fd);
            unlink(temp.constData());
            errno = saved;
            return fail(QString::fromLocal8Bit(temp));
        }
        p += n;
        left -= n;
    }
    if (fsync(fd) != 0 || close(fd) != 0) {
        int saved = errno;
        unlink(temp.constData());
        errno = saved;
        return fail(QString::fromLocal8Bit(temp));
    }
    if (rename(temp.constData(), target.constData()) != 0) {
        int saved = errno;
        unlink(temp.constData());
        errno = saved;
        return fail(path);
    }
    return true;
}

} // namespace PreferencesFile
