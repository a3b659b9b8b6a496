/*
 * Converts between JSON text and QVariant trees with nlohmann::json. parse skips a leading UTF-8
 * byte-order mark, then repairTexts scans every text and key for bytes that are not UTF-8; if the
 * caller accepts damage, those bytes become U+FFFD and their texts' ordinals are kept.
 * VariantBuilder then receives the parser's events, builds maps and lists on a stack, and stops at
 * the depth bound. It also counts texts in the same order as repairTexts, so it can name the
 * top-level member holding each damaged one. write checks the value with whyNotWritable, then
 * converts it with toJson and dumps it.
 */
#include "platform/JsonText.h"

#include "platform/PlatformLog.h"
#include "platform/ResourceValue.h"

#include <QStringDecoder>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

std::string toStd(const QString &s)
{
    QByteArray utf8 = s.toUtf8();
    // Copies with an explicit length, so an embedded NUL is kept rather than ending the string.
    return std::string(utf8.constData(), size_t(utf8.size()));
}

// Deeper documents are refused, as soon as the reader gets there: no file of ours nests at all.
constexpr size_t kMaxDepth = 64;

// The length of the UTF-8 sequence at p (at most `left` bytes), or 0 when it is not one: no overlong
// forms, no surrogates, nothing above U+10FFFF.
size_t utf8Length(const unsigned char *p, size_t left)
{
    // Whether byte i lies inside the `left` bytes and within [lo, hi]; the default range is the
    // continuation bytes 0x80-0xBF.
    auto cont = [&](size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return i < left && p[i] >= lo && p[i] <= hi;
    };
    unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    // 0xC0 and 0xC1 are excluded because they could only start overlong two-byte forms.
    if (c >= 0xC2 && c <= 0xDF)
        return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // After E0 the second byte must be A0-BF, which rules out overlong forms. After ED it must
        // be 80-9F, which rules out surrogates: ED A0 80 (U+D800) gives 0.
        unsigned char lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
        return cont(1, lo, hi) && cont(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // F0 needs 90-BF, which rules out overlong forms. F4 needs 80-8F, so F4 90 80 80
        // (U+110000) gives 0.
        unsigned char lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
        return cont(1, lo, hi) && cont(2) && cont(3) ? 4 : 0;
    }
    // A bare continuation byte or F5-FF never starts a sequence.
    return 0;
}

// Inside the texts and keys of a JSON document, each byte that does not begin a UTF-8 sequence becomes
// U+FFFD. Returns the ordinals (counting texts and keys in document order) of those that held one, and
// the repaired document in `repaired` when there were any. Bytes outside texts are left to the parser.
std::vector<size_t> repairTexts(const char *begin, const char *end, std::string &repaired)
{
    // Holds ascending ordinals, each recorded once.
    std::vector<size_t> damaged;
    bool inText = false;
    size_t ordinal = 0;
    const char *copied = begin; // bytes before this are in `repaired` when there is damage
    for (const char *p = begin; p < end;) {
        char c = *p;
        if (!inText) {
            if (c == '"') {
                inText = true;
                ++ordinal;
            }
            ++p;
        } else if (c == '\\') {
            // Skips the backslash and the escaped byte when that byte is ASCII. Otherwise it skips
            // only the backslash, so the non-ASCII byte is still checked as UTF-8 below.
            p += (p + 1 < end && (unsigned char)p[1] < 0x80) ? 2 : 1;
        } else if (c == '"') {
            inText = false;
            ++p;
        } else if (size_t n = utf8Length((const unsigned char *)p, size_t(end - p))) {
            p += n;
        } else {
            // `ordinal` counts the texts opened so far, so ordinal - 1 is the current text's
            // 0-based index. Several bad bytes in the second text record 1 once.
            if (damaged.empty() || damaged.back() != ordinal - 1)
                damaged.push_back(ordinal - 1);
            // Flushes the good bytes since the last repair, then adds the replacement; `copied`
            // moves past the bad byte.
            repaired.append(copied, p);
            repaired.append("\xEF\xBF\xBD");
            copied = ++p;
        }
    }
    // Without damage `repaired` stays empty, and the caller keeps parsing the original bytes.
    if (!damaged.empty())
        repaired.append(copied, end);
    return damaged;
}

QString fromStd(const std::string &s)
{
    // Goes through JsonText::fromUtf8, so a text that starts with U+FEFF keeps it.
    return JsonText::fromUtf8(QByteArray(s.data(), qsizetype(s.size())));
}

// Builds the QVariant while the parser reads, so that a document is refused at the depth bound, having
// read no further, and no second tree is ever built.
class VariantBuilder : public nlohmann::json_sax<json> {
public:
    VariantBuilder(const std::vector<size_t> &damaged, QStringList *damagedKeys)
        : m_damaged(damaged), m_damagedKeys(damagedKeys)
    {
    }

    QVariant result;
    QString error;

    bool null() override { return add(QVariant()); }
    bool boolean(bool b) override { return add(QVariant(b)); }
    bool number_integer(number_integer_t i) override { return add(QVariant(qlonglong(i))); }
    bool number_unsigned(number_unsigned_t u) override
    {
        // A non-negative integer becomes qlonglong whenever it fits, so 5 is qlonglong and only
        // 2^63 and above become qulonglong.
        return add(u <= std::uint64_t(INT64_MAX) ? QVariant(qlonglong(u)) : QVariant(qulonglong(u)));
    }
    bool number_float(number_float_t d, const string_t &) override { return add(QVariant(d)); }
    bool string(string_t &s) override
    {
        noteText();
        return add(QVariant(fromStd(s)));
    }
    bool binary(binary_t &) override { return false; }
    bool start_object(std::size_t) override { return open(true); }
    bool key(string_t &k) override
    {
        // The key waits in the open object until add receives its value.
        m_stack.back().key = fromStd(k);
        noteText();
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &e) override
    {
        error = QString::fromUtf8(e.what());
        // Returning false makes sax_parse stop and return false.
        return false;
    }

private:
    // One unfinished container: only `map` or `list` is used, as isMap says, and `key` is the key
    // whose value is pending.
    struct Open {
        bool isMap;
        QVariantMap map;
        QVariantList list;
        QString key;
    };

    bool open(bool isMap)
    {
        // With 64 containers open, the 65th is refused before it is pushed, and the parser reads
        // no further.
        if (m_stack.size() >= kMaxDepth) {
            error = QStringLiteral("nested deeper than %1 levels").arg(kMaxDepth);
            return false;
        }
        m_stack.push_back(Open{isMap, {}, {}, {}});
        return true;
    }

    bool close()
    {
        // The finished container is moved out before the pop, then added to its parent, or becomes
        // the result.
        Open done = std::move(m_stack.back());
        m_stack.pop_back();
        return add(done.isMap ? QVariant(std::move(done.map)) : QVariant(std::move(done.list)));
    }

    bool add(QVariant v)
    {
        // An empty stack means this is the top-level value itself.
        if (m_stack.empty())
            result = std::move(v);
        else if (m_stack.back().isMap)
            m_stack.back().map.insert(m_stack.back().key, std::move(v));
        else
            m_stack.back().list.append(std::move(v));
        return true;
    }

    // Counts the text just read; a damaged one names the top-level member it belongs to.
    void noteText()
    {
        // Every string and key passes here in document order, matching repairTexts's 0-based
        // numbering.
        size_t ordinal = m_textCount++;
        if (m_next < m_damaged.size() && m_damaged[m_next] == ordinal) {
            ++m_next;
            if (m_damagedKeys) {
                // For an array root, the member's index is the list's current size: in ["a",
                // ["\xff"]] the root holds one element when the inner text is read, so "1" is
                // named. A damaged key is named by itself, because key() stores it before calling
                // this.
                QString top = m_stack.empty()                ? QString()
                              : m_stack.front().isMap         ? m_stack.front().key
                                                              : QString::number(m_stack.front().list.size());
                // Several damaged texts in one member give one entry.
                if (m_damagedKeys->isEmpty() || m_damagedKeys->last() != top)
                    m_damagedKeys->append(top);
            }
        }
    }

    std::vector<Open> m_stack;
    // A reference: the vector must outlive the builder, as `bad` does in parse.
    const std::vector<size_t> &m_damaged;
    size_t m_next = 0;
    size_t m_textCount = 0;
    QStringList *m_damagedKeys;
};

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
        // QVariantMap iterates in key order, so keys are written sorted.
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
    // An invalid QVariant is written as null; any other unsupported kind reaches DROWSEL_FAIL.
    if (!v.isValid())
        return json();
    DROWSEL_FAIL("value of type %s cannot be written", v.typeName());
}

} // namespace

namespace JsonText {

QString fromUtf8(const QByteArray &utf8)
{
    // QString::fromUtf8 drops a leading byte-order mark; here it is a character like any other.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

std::optional<QVariant> parse(const QByteArray &text, QString *error, QStringList *damaged)
{
    const char *begin = text.constData();
    const char *end = begin + text.size();
    // Only a mark at the very start is skipped; U+FEFF inside a text stays.
    if (text.startsWith("\xEF\xBB\xBF"))
        begin += 3;
    std::string repaired;
    const std::vector<size_t> bad = repairTexts(begin, end, repaired);
    // Without `damaged`, one bad byte refuses the whole document before any parsing.
    if (!bad.empty() && !damaged) {
        if (error)
            *error = QStringLiteral("a text is not valid UTF-8");
        return std::nullopt;
    }
    if (!bad.empty()) {
        // From here on the parser reads `repaired`, which must stay alive until sax_parse returns.
        begin = repaired.data();
        end = begin + repaired.size();
    }
    QStringList damagedKeys;
    // Keys are gathered locally, so `damaged` is written only when the parse succeeds.
    VariantBuilder builder(bad, &damagedKeys);
    if (!json::sax_parse(begin, end, &builder)) {
        if (error)
            *error = builder.error;
        return std::nullopt;
    }
    if (damaged)
        *damaged = damagedKeys;
    return builder.result;
}

QString whyNotWritable(const QVariant &value)
{
    switch (valueKind(value)) {
    case ValueKind::Boolean:
    case ValueKind::Integer:
    case ValueKind::Unsigned:
        return QString();
    case ValueKind::Real:
        // JSON has no form for NaN or the infinities, so they could not read back.
        return std::isfinite(value.toDouble()) ? QString() : QStringLiteral("%1 is not a finite number").arg(value.toDouble());
    case ValueKind::Text:
        // A lone surrogate cannot be encoded as UTF-8, so it would not read back as the same text.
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
    DROWSEL_ASSERT(whyNotWritable(value).isEmpty(), "%s", qPrintable(whyNotWritable(value)));
    std::string s = toJson(value).dump(2, ' ', /*ensure_ascii=*/false);
    s += '\n';
    return QByteArray(s.data(), qsizetype(s.size()));
}

} // namespace JsonText
