// XLoadFont: from an X logical font name, or a face name and a size, to a face with X metrics.
#include "ombrel/FontCatalog.h"
#include "ombrel/PcfFont.h"
#include "ombrel/font_private.h"
#include "ombrel/ombrel_private.h"

#include "platform/FontFace.h"
#include "platform/PlatformLog.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <strings.h>

namespace {

using FacePtr = std::shared_ptr<FontFace>;

// The largest font size, in pixels, that a name may ask for.
constexpr int kMaxFontSize = 1000;

FacePtr faceNamed(const char *name, float size)
{
    return FontFace::find(QString::fromUtf8(name), size);
}

// "Some Face 14": the face before the last space at the size after it.
FacePtr faceAndSize(const char *name, char **ps_name, float *size)
{
    // Callers only pass names containing a space. For "Some Face 14", n becomes 14 and the face is
    // "Some Face". A size of 4 or less, or no number after the last space, gives null.
    const char *space = strrchr(name, ' ');
    int n = 0;
    if (sscanf(space, " %d ", &n) != 1 || n <= 4)
        return nullptr;
    // Metrics are shorts: past this size they overflow (a negative ascent, glyph boxes that do not add up).
    if (n > kMaxFontSize) {
        platform_log("warning: font size %d in \"%s\" is too large; using %d", n, name, kMaxFontSize);
        n = kMaxFontSize;
    }
    // The face name is everything before the last space. It becomes the font's ps_name on success
    // and is freed otherwise.
    char *face_name = strndup(name, size_t(space - name));
    FacePtr face = faceNamed(face_name, float(n));
    if (!face) {
        free(face_name);
        return nullptr;
    }
    *ps_name = face_name;
    *size = float(n);
    return face;
}

FacePtr try_font(bool fixed, bool bold, bool ital, bool serif, float size, char **name_ret)
{
    DROWSEL_ASSERT(size > 0, "zero font size");
    // Rows are fixed, serif and sans-serif; the column index has bold as bit 1 and italic as bit
    // 2. A bold italic sans-serif face is table[2][3].
    static const char *const table[3][4] = {
        {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"},
        {"Georgia", "Georgia-Bold", "Georgia-Italic", "Georgia-BoldItalic"},
        {"Verdana", "Verdana-Bold", "Verdana-Italic", "Verdana-BoldItalic"},
    };
    // fixed takes precedence over serif.
    const char *name = table[fixed ? 0 : serif ? 1 : 2][(bold ? 1 : 0) | (ital ? 2 : 0)];
    FacePtr face = faceNamed(name, size);
    if (face)
        *name_ret = strdup(name);
    return face;
}

struct LogicalName {
    bool bold = false, ital = false, fixed = false, serif = false, rnd = false;
    float size = 0;
};

bool tokenIs(const char *token, size_t length, const char *word)
{
    // The whole token must match, ignoring case, so "bold" does not match "boldest".
    return strlen(word) == length && strncasecmp(token, word, length) == 0;
}

void applyToken(LogicalName &l, const char *token, size_t length)
{
    if (tokenIs(token, length, "random")) {
        l.rnd = true;
    } else if (tokenIs(token, length, "bold")) {
        l.bold = true;
    } else if (tokenIs(token, length, "i") || tokenIs(token, length, "o")) {
        l.ital = true;
    } else if (tokenIs(token, length, "m") || tokenIs(token, length, "courier")
               || tokenIs(token, length, "fixed")) {
        l.fixed = true;
    } else if (tokenIs(token, length, "times")) {
        l.serif = true;
    } else if (tokenIs(token, length, "6x10")) {
        // Named fixed sizes set the size outright, even when an earlier numeric token has already
        // set one.
        l.fixed = true;
        l.size = 8;
    } else if (tokenIs(token, length, "6x10bold")) {
        l.fixed = l.bold = true;
        l.size = 8;
    } else if (tokenIs(token, length, "9x15") || tokenIs(token, length, "vga") || tokenIs(token, length, "console")
               || tokenIs(token, length, "gallant")) {
        l.fixed = true;
        l.size = 12;
    } else if (tokenIs(token, length, "9x15bold")) {
        l.fixed = l.bold = true;
        l.size = 12;
    } else if (l.size == 0) {
        // The point-size field, in tenths of a point; the first number in the name wins.
        int n;
        // Only reached while no size is set. A token such as "140" gives 14; tokens that do not
        // start with a number are ignored.
        if (sscanf(token, " %d ", &n) == 1)
            l.size = float(n) / 10;
    }
}

LogicalName parseLogicalName(const char *name)
{
    LogicalName l;
    const char *s = name ? name : "";
    // Tokens are the runs between '-' and '*'. Runs of these separators are skipped together, so
    // "--" produces no empty token.
    while (*s) {
        while (*s == '-' || *s == '*')
            ++s;
        size_t length = strcspn(s, "-*");
        if (length > 0)
            applyToken(l, s, length);
        s += length;
    }
    // Sizes outside 6..kMaxFontSize become 12: "50" gives 5, which is replaced, while "60" gives
    // 6, which is kept.
    if (l.size < 6 || l.size > kMaxFontSize)
        l.size = 12;
    return l;
}

FacePtr randomFace(const LogicalName &l, char **ps_name)
{
    QStringList names = FontFace::installedFaceNames(l.bold, l.ital);
    long n = names.size();
    // Makes as many random picks as there are names, with possible repeats. The result is null if
    // no pick gives a face that covers Latin.
    for (long attempt = 0; attempt < n; ++attempt) {
        QByteArray name = names[int(random() % n)].toUtf8();
        FacePtr face = faceNamed(name.constData(), l.size);
        if (face && face->coversLatin()) {
            *ps_name = strdup(name.constData());
            return face;
        }
    }
    return nullptr;
}

// The classic faces, dropping one wish at a time until one is installed.
FacePtr tableFace(const LogicalName &l, char **ps_name)
{
    // Wishes are dropped cumulatively in the order serif, italic, bold, fixed, so the final
    // attempt is the plain sans-serif face.
    FacePtr face = try_font(l.fixed, l.bold, l.ital, l.serif, l.size, ps_name);
    if (!face && l.serif)
        face = try_font(l.fixed, l.bold, l.ital, false, l.size, ps_name);
    if (!face && l.ital)
        face = try_font(l.fixed, l.bold, false, false, l.size, ps_name);
    if (!face && l.bold)
        face = try_font(l.fixed, false, false, false, l.size, ps_name);
    if (!face && l.fixed)
        face = try_font(false, false, false, false, l.size, ps_name);
    return face;
}

short roundedOut(qreal v)
{
    // Rounds away from zero, so integer boxes enclose the fractional ink: -1.2 becomes -2 and 3.1
    // becomes 4.
    return short(v < 0 ? std::floor(v) : std::ceil(v));
}

void fold(XCharStruct &min, XCharStruct &max, const XCharStruct &c)
{
    // Member pointers let one loop widen min and max over the five metric fields.
    short XCharStruct::*fields[] = {&XCharStruct::lbearing, &XCharStruct::rbearing, &XCharStruct::width,
                                    &XCharStruct::ascent, &XCharStruct::descent};
    for (auto field : fields) {
        if (c.*field < min.*field)
            min.*field = c.*field;
        if (c.*field > max.*field)
            max.*field = c.*field;
    }
}

void fillMetrics(Font fid)
{
    FontFace &face = *fid->face;
    XFontStruct &m = fid->metrics;
    m.fid = fid;
    // Only one row of single-byte codes is filled. min_byte1 and max_byte1 stay 0 from the
    // value-initialized record that XLoadFont creates.
    m.min_char_or_byte2 = FontFace::firstCharacter;
    m.max_char_or_byte2 = FontFace::lastCharacter;
    m.default_char = 'M';
    m.ascent = roundedOut(face.ascender());
    // X's descent counts downward from the baseline, hence the sign flip.
    m.descent = -roundedOut(face.descender());
    // Starting min at 255 and max at 0 lets the first glyph's fold replace both wherever it lies
    // inside that range.
    m.min_bounds = {255, 255, 255, 255, 255};
    m.max_bounds = {0, 0, 0, 0, 0};
    m.per_char = static_cast<XCharStruct *>(calloc(ombrel_per_char_entries(m), sizeof(XCharStruct)));

    for (int c = FontFace::firstCharacter; c <= FontFace::lastCharacter; ++c) {
        const FontFace::Glyph &g = face.latin1Glyph((unsigned char)c);
        XCharStruct &cs = m.per_char[c - FontFace::firstCharacter];
        cs.lbearing = roundedOut(g.ink.x());
        // The right bearing is the rounded x plus the rounded width, rather than a rounded right
        // edge, so the width assert below holds exactly.
        cs.rbearing = short(roundedOut(g.ink.x()) + roundedOut(g.ink.width()));
        cs.width = roundedOut(g.advance);
        // ink.y is the bottom of the ink, measured upward from the baseline. For example, y -3 and
        // height 12 give ascent 9 and descent 3, which sum to 12 as the assert requires.
        cs.ascent = short(roundedOut(g.ink.y()) + roundedOut(g.ink.height()));
        cs.descent = roundedOut(-g.ink.y());
        DROWSEL_ASSERT(roundedOut(g.ink.width()) == cs.rbearing - cs.lbearing, "bbox w wrong");
        DROWSEL_ASSERT(roundedOut(g.ink.height()) == cs.ascent + cs.descent, "bbox h wrong");
        fold(m.min_bounds, m.max_bounds, cs);
    }
}

// Font files already read, shared by every font loaded from them.
std::shared_ptr<const PcfFont> pcfFile(const std::string &path)
{
    static std::map<std::string, std::weak_ptr<const PcfFont>> loaded;
    // Weak pointers keep a file shared while any font uses it. Once all such fonts are gone, lock
    // gives null and the file is read again.
    std::shared_ptr<const PcfFont> font = loaded[path].lock();
    if (!font) {
        font = PcfFont::load(path);
        loaded[path] = font;
    }
    return font;
}

void fillBitmapMetrics(Font fid)
{
    const PcfFont &pcf = *fid->bitmap;
    XFontStruct &m = fid->metrics;
    m.fid = fid;
    m.direction = 0;
    m.min_char_or_byte2 = pcf.minChar();
    m.max_char_or_byte2 = pcf.maxChar();
    m.min_byte1 = pcf.minByte1();
    m.max_byte1 = pcf.maxByte1();
    m.all_chars_exist = pcf.allCharsExist();
    m.default_char = pcf.defaultChar();
    m.min_bounds = pcf.minBounds();
    m.max_bounds = pcf.maxBounds();
    m.ascent = pcf.ascent();
    m.descent = pcf.descent();
    m.per_char = static_cast<XCharStruct *>(calloc(ombrel_per_char_entries(m), sizeof(XCharStruct)));
    // Characters the font lacks keep all-zero metrics, as an X server reports them.
    XCharStruct *cs = m.per_char;
    // Fills entries in the same row-major order that existing() indexes, looking each glyph up by
    // code byte1 << 8 | byte2.
    for (unsigned byte1 = m.min_byte1; byte1 <= m.max_byte1; ++byte1)
        for (unsigned byte2 = m.min_char_or_byte2; byte2 <= m.max_char_or_byte2; ++byte2, ++cs)
            if (const PcfFont::Glyph *g = pcf.glyph(byte1 << 8 | byte2))
                *cs = g->ink;
}

// One of X's core fonts, as the server would open it for the name; null when it has none.
Font loadCoreFont(const char *name)
{
    FontCatalog::Found found = FontCatalog::system().resolve(name);
    if (found.file.empty())
        return nullptr;
    std::shared_ptr<const PcfFont> pcf = pcfFile(found.file);
    if (!pcf) {
        platform_log("warning: cannot read the font file %s", found.file.c_str());
        return nullptr;
    }
    Font fid = new ombrel_Font{};
    fid->ps_name = strdup(found.name.c_str());
    fid->bitmap = std::move(pcf);
    // The size is the pixel height, ascent plus descent.
    fid->size = float(fid->bitmap->ascent() + fid->bitmap->descent());
    fillBitmapMetrics(fid);
    return fid;
}

// Names that only the system's fonts answer: a face and a size, or the emulation's "random".
bool systemFontName(const char *name)
{
    // Any space marks a face-and-size name.
    if (strchr(name, ' '))
        return true;
    LogicalName l = parseLogicalName(name);
    return l.rnd;
}

} // namespace

Font XLoadFont(Display *, const char *name)
{
    // X's core fonts when the system has them; a name they lack is not a font, as on an X server.
    if (name && !FontCatalog::system().empty()) {
        if (Font core = loadCoreFont(name))
            return core;
        // A name that is neither a core font nor a system-style name gets no font.
        if (!systemFontName(name))
            return nullptr;
    }

    Font fid = new ombrel_Font{};
    FacePtr face;

    if (name && strchr(name, ' '))
        face = faceAndSize(name, &fid->ps_name, &fid->size);
    // A spaced name that finds no face fails unless it contains '*'. A name with '*' falls through
    // to the logical-name parse.
    if (!face && name && strchr(name, ' ') && !strchr(name, '*')) {
        delete fid;
        return nullptr;
    }

    if (!face) {
        // parseLogicalName reads a null name as the empty string, which gives size 12 and no
        // wishes.
        LogicalName l = parseLogicalName(name);
        fid->size = l.size;
        if (l.rnd)
            face = randomFace(l, &fid->ps_name);
        if (!face)
            face = tableFace(l, &fid->ps_name);
        if (!face) {
            DROWSEL_FAIL("no NSFont for \"%s\"", name ? name : "");
        }
    }

    fid->face = face;
    DROWSEL_ASSERT(fid->face, "no face in fid");
    DROWSEL_ASSERT(!fid->face->name().isEmpty(), "broken face in fid");
    fillMetrics(fid);
    // The glyph cache is built from the chosen face and shared by every copy that XSetFont makes.
    fid->glyphs = std::make_shared<TextGlyphs>(face);
    return fid;
}
