/*
 * Resolves a font name to an installed face, and turns the glyphs of a fixed character range into
 * outlines, metrics and coverage masks. find first matches the twelve classic names, trying
 * fallback families that have the same bold and italic traits. Other names are matched against the
 * PostScript and full names of a face list built once, and then against a plain family of that
 * name. Faces load at a fixed pixel size and are rescaled to the size asked for. Metrics are
 * measured on the first mask request, and each mask is rendered once per character and
 * antialiasing mode into rows padded to four bytes.
 */
#include "platform/FontFace.h"

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <optional>

namespace {

// Faces load at this size and are then scaled: outlines and metrics are size-independent.
constexpr int kLoadPixelSize = 12;

// ------------------------------------------------------------------------------------------------
// The twelve classic names and the installed faces that stand for them.

struct ClassicName {
    const char *name;
    const char *const *families;  // tried in order; the last is a fontconfig generic alias
    bool bold;
    bool italic;
};

// Each list ends in a null, which is where classicFace stops.
const char *const kCourier[] = {"Courier", "Liberation Mono", "DejaVu Sans Mono", "Nimbus Mono PS", "monospace",
                                nullptr};
const char *const kGeorgia[] = {"Georgia", "Liberation Serif", "DejaVu Serif", "serif", nullptr};
const char *const kVerdana[] = {"Verdana", "DejaVu Sans", "Liberation Sans", "sans-serif", nullptr};

const ClassicName kClassicNames[] = {
    {"Courier", kCourier, false, false},          {"Courier-Bold", kCourier, true, false},
    {"Courier-Oblique", kCourier, false, true},   {"Courier-BoldOblique", kCourier, true, true},
    {"Georgia", kGeorgia, false, false},          {"Georgia-Bold", kGeorgia, true, false},
    {"Georgia-Italic", kGeorgia, false, true},    {"Georgia-BoldItalic", kGeorgia, true, true},
    {"Verdana", kVerdana, false, false},          {"Verdana-Bold", kVerdana, true, false},
    {"Verdana-Italic", kVerdana, false, true},    {"Verdana-BoldItalic", kVerdana, true, true},
};

// fontconfig always substitutes some family for these names, so the family check is waived for
// them.
bool isGenericAlias(const QString &family)
{
    return family == QLatin1String("monospace") || family == QLatin1String("serif")
           || family == QLatin1String("sans-serif");
}

// "Nimbus Mono PS [urw]" names the same family as "Nimbus Mono PS": the database adds the foundry
// when two foundries ship a family of the same name.
QString withoutFoundry(const QString &family)
{
    int bracket = family.indexOf(QLatin1String(" ["));
    return bracket < 0 ? family : family.left(bracket);
}

bool isBold(const QRawFont &raw)
{
    // DemiBold and heavier count as bold, so a SemiBold face stands in for a bold one.
    return raw.weight() >= QFont::DemiBold;
}

bool isItalic(const QRawFont &raw)
{
    // Oblique counts as italic as well.
    return raw.style() != QFont::StyleNormal;
}

// The installed face of that family with exactly those traits. Without `anyFamily` the face must belong
// to the family asked for, not to fontconfig's substitute for it.
std::optional<QRawFont> faceOfFamily(const QString &family, bool bold, bool italic, bool anyFamily)
{
    QFont font(family);
    // Without merging, every glyph comes from one face. The trait checks follow because fontconfig
    // hands back its nearest match, such as the regular face when no bold one exists.
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setBold(bold);
    font.setItalic(italic);
    font.setPixelSize(kLoadPixelSize);
    QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid() || isBold(raw) != bold || isItalic(raw) != italic)
        return std::nullopt;
    // The comparison ignores case and the database's foundry suffix.
    if (!anyFamily && withoutFoundry(raw.familyName()).compare(family, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return raw;
}

std::optional<QRawFont> classicFace(const ClassicName &classic)
{
    // The first family yielding a face with the exact traits wins. Courier-Bold with no Courier
    // installed tries Liberation Mono bold, then DejaVu Sans Mono bold, and so on down to
    // monospace.
    for (const char *const *family = classic.families; *family; ++family) {
        QString name = QString::fromLatin1(*family);
        if (auto raw = faceOfFamily(name, classic.bold, classic.italic, isGenericAlias(name)))
            return raw;
    }
    return std::nullopt;
}

// ------------------------------------------------------------------------------------------------
// The installed faces, listed once on first need.

struct InstalledFace {
    QString family;  // as the database names it, foundry included
    QString style;
    QString postScriptName;
    QString fullName;
    bool bold;
    bool italic;
};

quint16 bigEndian16(const QByteArray &data, int at)
{
    // Reads an unsigned 16-bit big-endian value at a byte offset; callers keep the offset inside
    // the table.
    return quint16(uchar(data[at]) << 8 | uchar(data[at + 1]));
}

// Name 6 of the face's "name" table, or an empty string when the face has none.
QString recordedPostScriptName(const QRawFont &raw)
{
    // In the OpenType name table, the record count is at offset 2 and the string storage offset at
    // 4, followed by 12-byte records: platform, encoding, language, name id, length and string
    // offset. The loop stops at a truncated record and skips any string that runs past the table's
    // end.
    QByteArray table = raw.fontTable("name");
    if (table.size() < 6)
        return {};
    int count = bigEndian16(table, 2);
    int stringsAt = bigEndian16(table, 4);
    for (int i = 0; i < count; ++i) {
        int record = 6 + 12 * i;
        if (record + 12 > table.size())
            break;
        int platform = bigEndian16(table, record);
        int nameId = bigEndian16(table, record + 6);
        int length = bigEndian16(table, record + 8);
        int at = stringsAt + bigEndian16(table, record + 10);
        if (nameId != 6 || at + length > table.size())
            continue;
        // Platform 1 strings are read one byte per character. Platforms 0 and 3 are read as UTF-16
        // big-endian units, dropping an odd last byte. Other platforms are skipped.
        if (platform == 1)
            return QString::fromLatin1(table.constData() + at, length);
        if (platform == 0 || platform == 3) {
            QString name;
            for (int k = 0; k + 1 < length; k += 2)
                name += QChar(bigEndian16(table, at + k));
            return name;
        }
    }
    return {};
}

QString withoutSpaces(QString text)
{
    // This builds the fallback PostScript name: "DejaVu Sans" with style "Bold Oblique" gives
    // "DejaVuSans-BoldOblique".
    return text.remove(QLatin1Char(' '));
}

const std::vector<InstalledFace> &installedFaces()
{
    // The list is built once per process, on first call, so faces installed after that are not
    // listed.
    static const std::vector<InstalledFace> faces = [] {
        std::vector<InstalledFace> list;
        for (const QString &family : QFontDatabase::families()) {
            if (QFontDatabase::isPrivateFamily(family))
                continue;
            for (const QString &style : QFontDatabase::styles(family)) {
                QRawFont raw = QRawFont::fromFont(QFontDatabase::font(family, style, kLoadPixelSize));
                // Aliases ("Monospace", "Sans Serif") list another family's faces under their own name.
                if (!raw.isValid() || raw.familyName() != family)
                    continue;
                QString base = withoutFoundry(family);
                QString psName = recordedPostScriptName(raw);
                if (psName.isEmpty())
                    psName = withoutSpaces(base) + QLatin1Char('-') + withoutSpaces(style);
                // Only the first face with a given PostScript name is kept. A second copy of it
                // under another foundry or family name is dropped.
                bool seen = false;
                for (const InstalledFace &face : list)
                    seen = seen || face.postScriptName == psName;
                if (!seen)
                    list.push_back({family, style, psName, base + QLatin1Char(' ') + style, isBold(raw),
                                    isItalic(raw)});
            }
        }
        return list;
    }();
    return faces;
}

std::optional<QRawFont> installedFace(const QString &name)
{
    // Names match case-insensitively, by PostScript name or full name; the first that loads wins.
    // Failing that, the name is tried as a family in its regular style, and it must be that family
    // itself.
    for (const InstalledFace &face : installedFaces()) {
        if (face.postScriptName.compare(name, Qt::CaseInsensitive) == 0
            || face.fullName.compare(name, Qt::CaseInsensitive) == 0) {
            QRawFont raw = QRawFont::fromFont(QFontDatabase::font(face.family, face.style, kLoadPixelSize));
            if (raw.isValid())
                return raw;
        }
    }
    return faceOfFamily(name, false, false, false);
}

} // namespace

std::shared_ptr<FontFace> FontFace::find(const QString &name, qreal pixelSize)
{
    // The negated test also rejects a NaN size.
    if (name.isEmpty() || !(pixelSize > 0))
        return nullptr;
    std::optional<QRawFont> raw;
    bool classic = false;
    for (const ClassicName &entry : kClassicNames) {
        // A classic name never falls through to the installed-face lookup: if none of its families
        // has the traits, find returns null.
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) {
            raw = classicFace(entry);
            classic = true;
            break;
        }
    }
    if (!classic)
        raw = installedFace(name);
    if (!raw)
        return nullptr;
    // The face was loaded at kLoadPixelSize; setting the pixel size rescales its outlines and
    // metrics.
    raw->setPixelSize(pixelSize);
    return std::shared_ptr<FontFace>(new FontFace(name, *raw));
}

QStringList FontFace::installedFaceNames(bool bold, bool italic)
{
    QStringList names;
    for (const InstalledFace &face : installedFaces()) {
        if (face.bold == bold && face.italic == italic)
            names << face.postScriptName;
    }
    return names;
}

FontFace::FontFace(const QString &name, const QRawFont &raw) : m_name(name), m_raw(raw) {}

FontFace::~FontFace() = default;

bool FontFace::coversLatin() const
{
    // The family must list Latin and not Symbol, and the face must map each of six sample letters
    // and digits.
    QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(m_raw.familyName());
    if (!systems.contains(QFontDatabase::Latin) || systems.contains(QFontDatabase::Symbol))
        return false;
    for (char c : {'A', 'Z', 'a', 'z', '0', '9'}) {
        if (!m_raw.supportsCharacter(QChar::fromLatin1(c)))
            return false;
    }
    return true;
}

void FontFace::measureGlyphs()
{
    m_outlines.resize(characterCount);
    m_glyphs.resize(characterCount);
    for (int i = 0; i < characterCount; ++i) {
        QList<quint32> indexes = m_raw.glyphIndexesForString(QString(QChar::fromLatin1(char(firstCharacter + i))));
        // A character the face does not map gets index 0, either from the face itself or as
        // value's default for an empty list.
        quint32 index = indexes.value(0);
        m_outlines[i] = m_raw.pathForGlyph(index);
        QRectF bounds = m_outlines[i].boundingRect();
        QList<QPointF> advances = m_raw.advancesForGlyphIndexes(QList<quint32>{index});
        // Outlines come y down; ink is reported y up from the baseline.
        m_glyphs[i].ink = QRectF(bounds.x(), -bounds.bottom(), bounds.width(), bounds.height());
        m_glyphs[i].advance = advances.value(0).x();
    }
}

const FontFace::GlyphMask &FontFace::makeMask(int i, bool antialiased)
{
    // There is one cache per antialiasing mode, with slot 1 for antialiased masks; i must lie in
    // [0, characterCount).
    std::vector<MaskSlot> &cache = m_masks[antialiased ? 1 : 0];
    if (cache.empty())
        cache.resize(characterCount);
    if (m_glyphs.empty())
        measureGlyphs();
    MaskSlot &slot = cache[i];
    // The slot is marked made even when the ink is empty, as for a space; its mask is then
    // returned untouched.
    slot.made = true;
    const Glyph &glyph = m_glyphs[i];
    if (glyph.ink.isEmpty())
        return slot.mask;
    // The mask covers every pixel the ink touches, with the pen origin on a pixel corner.
    int left = int(std::floor(glyph.ink.left()));
    int top = int(std::floor(-glyph.ink.bottom()));
    int right = int(std::ceil(glyph.ink.right()));
    int bottom = int(std::ceil(-glyph.ink.top()));
    QImage image(right - left, bottom - top, QImage::Format_Alpha8);
    image.fill(0);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, antialiased);
        painter.translate(-left, -top);
        painter.fillPath(m_outlines[i], Qt::black);
    }
    // Width rounds up to a multiple of four (6 becomes 8), and the padding bytes stay zero, so
    // readers of whole four-byte groups see no coverage there.
    int stride = (image.width() + 3) & ~3;
    slot.pixels.assign(size_t(stride) * size_t(image.height()), 0);
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(image.constScanLine(y), image.width(), slot.pixels.data() + size_t(y) * stride);
    // The mask points into slot.pixels, so it stays valid only as long as that buffer is not
    // reassigned.
    slot.mask = {left, top, image.width(), image.height(), slot.pixels.data(), stride};
    return slot.mask;
}
