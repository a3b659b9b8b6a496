#include "platform/JsonText.h"

#include "platform/PlatformLog.h"
#include "platform/ResourceValue.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>

using nlohmann::json;

namespace {

std::string toStd(const QString &s)
{
    QByteArray utf8 = s.toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}

// Deeper documents are refused: the conversion below recurses, and no file of ours nests at all.
constexpr int kMaxDepth = 64;

QVariant toVariant(const json &j, int depth, bool *tooDeep)
{
    if (depth > kMaxDepth) {
        *tooDeep = true;
        return QVariant();
    }
    switch (j.type()) {
    case json::value_t::null:
        return QVariant();
    case json::value_t::boolean:
        return QVariant(j.get<bool>());
    case json::value_t::number_integer:
        return QVariant(qlonglong(j.get<std::int64_t>()));
    case json::value_t::number_unsigned: {
        std::uint64_t u = j.get<std::uint64_t>();
        if (u <= std::uint64_t(INT64_MAX))
            return QVariant(qlonglong(u));
        return QVariant(qulonglong(u));
    }
    case json::value_t::number_float:
        return QVariant(j.get<double>());
    case json::value_t::string: {
        const std::string &s = j.get_ref<const std::string &>();
        return QVariant(JsonText::fromUtf8(QByteArray(s.data(), qsizetype(s.size()))));
    }
    case json::value_t::array: {
        QVariantList list;
        for (const json &e : j)
            list << toVariant(e, depth + 1, tooDeep);
        return list;
    }
    case json::value_t::object: {
        QVariantMap map;
        for (auto it = j.cbegin(); it != j.cend(); ++it)
            map.insert(JsonText::fromUtf8(QByteArray(it.key().data(), qsizetype(it.key().size()))), toVariant(it.value(), depth + 1, tooDeep));
        return map;
    }
    default:
        return QVariant();
    }
}

json toJson(const QVariant &v)
{
    switch (valueKind(v)) {
    case ValueKind::Boolean:
        return json(v.toBool());
    case ValueKind::Integer:
        return json(std::int64_t(v.toLongLong()));
    case ValueKind::Unsigned:
        return json(std::uint64_t(v.toULongLong()));
    case ValueKind::Real:
        return json(v.toDouble());
    case ValueKind::Text:
        return json(toStd(v.toString()));
    case ValueKind::Map: {
        json out = json::object();
        const QVariantMap map = v.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            out[toStd(it.key())] = toJson(it.value());
        return out;
    }
    case ValueKind::List: {
        json out = json::array();
        for (const QVariant &e : v.toList())
            out.push_back(toJson(e));
        return out;
    }
    case ValueKind::Other:
        break;
    }
    if (!v.isValid())
        return json();
    platform_assert_failed("JsonText::write", "platform/JsonText", "value of type %s cannot be written",
                           v.typeName());
}

} // namespace

namespace JsonText {

QString fromUtf8(const QByteArray &utf8)
{
    if (utf8.startsWith("\xEF\xBB\xBF"))
        return QChar(0xFEFF) + QString::fromUtf8(utf8.mid(3));
    return QString::fromUtf8(utf8);
}

std::optional<QVariant> parse(const QByteArray &text, QString *error)
{
    const char *begin = text.constData();
    const char *end = begin + text.size();
    if (text.startsWith("\xEF\xBB\xBF"))
        begin += 3;
    json j = json::parse(begin, end, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        if (error) {
            // Parse again to learn where it went wrong; only on the failure path.
            try {
                json again = json::parse(begin, end);
            } catch (const json::exception &e) {
                *error = QString::fromUtf8(e.what());
            }
        }
        return std::nullopt;
    }
    bool tooDeep = false;
    QVariant value = toVariant(j, 0, &tooDeep);
    if (tooDeep) {
        if (error)
            *error = QStringLiteral("nested deeper than %1 levels").arg(kMaxDepth);
        return std::nullopt;
    }
    return value;
}

QString whyNotWritable(const QVariant &value)
{
    switch (valueKind(value)) {
    case ValueKind::Boolean:
    case ValueKind::Integer:
    case ValueKind::Unsigned:
        return QString();
    case ValueKind::Real:
        return std::isfinite(value.toDouble()) ? QString() : QStringLiteral("%1 is not a finite number").arg(value.toDouble());
    case ValueKind::Text:
        return QStringView(value.toString()).isValidUtf16() ? QString()
                                                            : QStringLiteral("text holds an unpaired surrogate");
    case ValueKind::Map: {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!QStringView(it.key()).isValidUtf16())
                return QStringLiteral("a key holds an unpaired surrogate");
            QString why = whyNotWritable(it.value());
            if (!why.isEmpty())
                return why;
        }
        return QString();
    }
    case ValueKind::List:
        for (const QVariant &e : value.toList()) {
            QString why = whyNotWritable(e);
            if (!why.isEmpty())
                return why;
        }
        return QString();
    case ValueKind::Other:
        break;
    }
    return value.isValid() ? QStringLiteral("a value of type %1 cannot be stored").arg(value.typeName())
                           : QStringLiteral("no value");
}

QByteArray write(const QVariant &value)
{
    DROWSEL_ASSERT(whyNotWritable(value).isEmpty(), "JsonText::write", "platform/JsonText", "%s",
                   qPrintable(whyNotWritable(value)));
    std::string s = toJson(value).dump(2, ' ', /*ensure_ascii=*/false);
    s += '\n';
    return QByteArray(s.data(), qsizetype(s.size()));
}

} // namespace JsonText
