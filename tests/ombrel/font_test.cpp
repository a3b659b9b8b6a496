/*
 * Tests the X font emulation against fixed numbers taken from the X server. FontFace looks up
 * installed outline faces by classic, PostScript, full or family name, and measures their glyphs
 * and masks from the outlines. The core calls XLoadFont, XLoadQueryFont and XListFonts resolve
 * names as the server does, and names the server lacks fall back to installed faces. Later tests
 * pin down per-character metrics, text extents, and the copies that XQueryFont and XSetFont make.
 * Every call passes a null Display, so none of these paths needs a connection.
 */
#include "ombrel/font_private.h"
#include "ombrel/ombrel_private.h"
#include "platform/FontFace.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Owns one loaded Font for a test's scope: it unloads the font even when an ASSERT returns early.
// A failed load leaves fid null, and the destructor then skips the unload.
struct LoadedFont {
    explicit LoadedFont(const char *name) : fid(XLoadFont(nullptr, name)) {}
    ~LoadedFont()
    {
        if (fid)
            XUnloadFont(nullptr, fid);
    }
    Font fid;
    // Finds a one-byte character's metrics by offsetting from min_char_or_byte2, with no range
    // check, so c must lie between the font's first and last character. For example, with
    // min_char_or_byte2 0, 'M' (77) reads per_char[77].
    const XCharStruct &of(unsigned char c) const { return fid->metrics.per_char[c - fid->metrics.min_char_or_byte2]; }
};

} // namespace

// Asks for each classic name at 20 pixels. Each face must report that exact name and size, traits
// matching its suffix, Latin coverage, a positive ascender and a negative descender.
TEST(FontFace, ClassicNamesFindInstalledFacesWithTheirTraits)
{
    struct Case {
        const char *name;
        bool bold, italic, monospace;
    } cases[] = {
        {"Courier", false, false, true},    {"Courier-BoldOblique", true, true, true},
        {"Georgia-Italic", false, true, false}, {"Verdana-Bold", true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto face = FontFace::find(c.name, 20);
        ASSERT_TRUE(face);
        EXPECT_EQ(face->name(), c.name);
        EXPECT_EQ(face->pixelSize(), 20);
        EXPECT_EQ(face->styleName().contains("Bold"), c.bold);
        // Slant counts whether the style says Italic or Oblique, since the installed families name
        // their slanted styles either way (see the next test's table).
        EXPECT_EQ(face->styleName().contains("Italic") || face->styleName().contains("Oblique"), c.italic);
        // Compares a narrow glyph's advance with a wide one's: they are equal only in a monospaced
        // face.
        EXPECT_EQ(face->latin1Glyph('i').advance == face->latin1Glyph('W').advance, c.monospace);
        EXPECT_TRUE(face->coversLatin());
        EXPECT_GT(face->ascender(), 0);
        EXPECT_LT(face->descender(), 0);
    }
}

// The faces the set-up scripts install for the twelve classic names; a missing package shows here by name.
TEST(FontFace, EachClassicNameIsTheInstalledFaceItsPackageProvides)
{
    // The package field is used only in failure messages, so a machine without the faces says what
    // to install.
    struct Case {
        const char *name, *family, *style, *package;
    } cases[] = {
        {"Courier", "Liberation Mono", "Regular", "fonts-liberation"},
        {"Courier-Bold", "Liberation Mono", "Bold", "fonts-liberation"},
        {"Courier-Oblique", "Liberation Mono", "Italic", "fonts-liberation"},
        {"Courier-BoldOblique", "Liberation Mono", "Bold Italic", "fonts-liberation"},
        {"Georgia", "Liberation Serif", "Regular", "fonts-liberation"},
        {"Georgia-Bold", "Liberation Serif", "Bold", "fonts-liberation"},
        {"Georgia-Italic", "Liberation Serif", "Italic", "fonts-liberation"},
        {"Georgia-BoldItalic", "Liberation Serif", "Bold Italic", "fonts-liberation"},
        {"Verdana", "DejaVu Sans", "Book", "fonts-dejavu-core"},
        {"Verdana-Bold", "DejaVu Sans", "Bold", "fonts-dejavu-core"},
        {"Verdana-Italic", "DejaVu Sans", "Oblique", "fonts-dejavu-extra"},
        {"Verdana-BoldItalic", "DejaVu Sans", "Bold Oblique", "fonts-dejavu-extra"},
    };
    for (const Case &c : cases) {
        auto face = FontFace::find(c.name, 12);
        ASSERT_TRUE(face) << c.name << ": no face at all; install " << c.package;
        // Joins family and style into one string, so a single mismatch message shows both halves.
        EXPECT_EQ(face->familyName() + " " + face->styleName(), QString("%1 %2").arg(c.family, c.style))
            << c.name << " should be " << c.family << " " << c.style << " from the package " << c.package;
    }
}

TEST(FontFace, InstalledFacesAreFoundByPostScriptFullOrFamilyName)
{
    // The lowercase entry shows that full-name lookup ignores case.
    for (const char *name : {"DejaVuSans-Bold", "dejavu sans bold", "DejaVu Sans", "LiberationSerif-Italic"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(FontFace::find(name, 12));
    }
    // A PostScript name with a style suffix selects that style, not the family's regular face.
    EXPECT_EQ(FontFace::find("DejaVuSans-Bold", 12)->styleName(), "Bold");
    EXPECT_FALSE(FontFace::find("No Such Face", 12));
    // A classic family with a suffix it does not offer gives no face, rather than falling back to
    // the plain family.
    EXPECT_FALSE(FontFace::find("Courier-Heavy", 12));
    // A pixel size of 0 finds nothing, even for a valid name.
    EXPECT_FALSE(FontFace::find("Verdana", 0));

    // Both traits filter the list: the bold italic face is listed, and the bold upright face of
    // the same family is not.
    QStringList boldItalic = FontFace::installedFaceNames(true, true);
    EXPECT_TRUE(boldItalic.contains("DejaVuSerif-BoldItalic")) << "DejaVu Serif Bold Italic comes with fonts-dejavu-extra";
    EXPECT_FALSE(boldItalic.contains("DejaVuSerif-Bold"));
}

TEST(FontFace, GlyphsAreMeasuredFromTheirOutlines)
{
    auto face = FontFace::find("Verdana", 40);
    const FontFace::Glyph &space = face->latin1Glyph(' ');
    // A space has an advance but no ink.
    EXPECT_TRUE(space.ink.isEmpty());
    EXPECT_GT(space.advance, 0);
    const FontFace::Glyph &g = face->latin1Glyph('g');
    // Ink rectangles run y upward from the baseline, so a descender gives a negative y.
    EXPECT_LT(g.ink.y(), -5);  // below the baseline
    const FontFace::Glyph &eacute = face->latin1Glyph(0xe9);
    // In these upward coordinates QRect's bottom() is the glyph's top edge, so the accent raises
    // it.
    EXPECT_GT(eacute.ink.bottom(), face->latin1Glyph('e').ink.bottom());  // the accent stands above the e

    // The second argument selects smoothing: with false, the mask holds only 0 and 255 (checked
    // below).
    const FontFace::GlyphMask &mask = face->latin1Mask('l', true);
    ASSERT_TRUE(mask.coverage);
    // top counts rows downward from the baseline, so a mask ending on the baseline has top equal
    // to minus its height.
    EXPECT_EQ(mask.top + mask.height, 0);  // sits on the baseline
    // Rows are padded to a multiple of 4 bytes, so a pixel is addressed as y * stride + x, never
    // through width.
    EXPECT_EQ(mask.stride % 4, 0);
    EXPECT_GE(mask.stride, mask.width);
    // Only fully covered pixels count, so the partly covered edges of a smoothed stem add nothing.
    int opaque = 0;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            opaque += mask.coverage[y * mask.stride + x] == 255;
    EXPECT_GT(opaque, 3 * 28);  // a stem at least 3 pixels wide and 28 high at 40 pixels
    const FontFace::GlyphMask &hard = face->latin1Mask('l', false);
    // Walks the whole stride, padding included, so padding bytes must also be 0 or 255.
    for (int i = 0; i < hard.stride * hard.height; ++i)
        ASSERT_TRUE(hard.coverage[i] == 0 || hard.coverage[i] == 255);
}

// What XLoadQueryFont gives on Xvfb with Debian's X fonts: the font's name (its FONT property) and metrics.
TEST(Font, CoreNamesResolveAsTheXServerResolvesThem)
{
    // Each case gives a name, the full name the server resolves it to, and that font's ascent,
    // descent and widest advance. A null font means both load calls must fail. "fixed" and "FIXED"
    // resolve alike, so matching ignores case.
    struct Case {
        const char *name, *font;
        int ascent, descent, max_width;
    } cases[] = {
        {"fixed", "-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso8859-1", 11, 2, 6},
        {"FIXED", "-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso8859-1", 11, 2, 6},
        {"6x13", "-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso8859-1", 11, 2, 6},
        {"9x15", "-misc-fixed-medium-r-normal--15-140-75-75-c-90-iso8859-1", 12, 3, 9},
        {"9x15bold", "-misc-fixed-bold-r-normal--15-140-75-75-c-90-iso8859-1", 12, 3, 9},
        {"variable", "-adobe-helvetica-bold-r-normal--17-120-100-100-p-92-iso8859-1", 14, 4, 16},
        // Point sizes in decipoints at the server's 100 dpi: the 100 dpi fonts come first on its path.
        {"-*-helvetica-medium-r-normal-*-140-*", "-adobe-helvetica-medium-r-normal--20-140-100-100-p-100-iso8859-1", 16,
         4, 18},
        {"-*-courier-bold-r-*-*-180-*", "-adobe-courier-bold-r-normal--25-180-100-100-m-150-iso8859-1", 18, 5, 15},
        {"-*-helvetica-medium-r-normal-*-180-*", "-adobe-helvetica-medium-r-normal--25-180-100-100-p-130-iso8859-1", 22,
         5, 25},
        {"-adobe-helvetica-medium-r-normal--17-*-*-*-*-*-iso8859-1",
         "-adobe-helvetica-medium-r-normal--17-120-100-100-p-88-iso8859-1", 14, 4, 17},
        {"-*-helvetica-medium-r-normal--34-*-*-*-*-*-iso8859-1",
         "-adobe-helvetica-medium-r-normal--34-240-100-100-p-176-iso8859-1", 28, 7, 34},
        // Names in the order the server keeps them (numbers as numbers): an alias of 100 dpi first.
        {"-*-*-medium-r-normal--13-*", "-misc-fixed-medium-r-normal--13-120-75-75-c-70-iso8859-1", 11, 2, 7},
        {"-misc-fixed-medium-r-normal--13-*", "-misc-fixed-medium-r-normal--13-120-75-75-c-70-iso8859-1", 11, 2, 7},
        {"*-fixed-*", "-jis-fixed-medium-r-normal--16-150-75-75-c-160-jisx0208.1983-0", 14, 2, 16},
        // Names no font of the server matches.
        {"-*-times-medium-r-*-*-*-130-*", nullptr, 0, 0, 0},
        {"-*-helvetica-medium-r-normal-*-170-*", nullptr, 0, 0, 0},
        {"-*-courier-bold-*-*-*-160-*", nullptr, 0, 0, 0},
        {"-*-verdana-*", nullptr, 0, 0, 0},
        {"lucidasans-something", nullptr, 0, 0, 0},
        {"", nullptr, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        XFontStruct *fs = XLoadQueryFont(nullptr, c.name);
        if (!c.font) {
            EXPECT_FALSE(fs);
            EXPECT_FALSE(XLoadFont(nullptr, c.name));
            continue;
        }
        ASSERT_TRUE(fs);
        // ps_name holds the resolved full name, not the pattern asked for, so an alias shows which
        // font it stands for.
        EXPECT_STREQ(fs->fid->ps_name, c.font);
        EXPECT_EQ(fs->ascent, c.ascent);
        EXPECT_EQ(fs->descent, c.descent);
        EXPECT_EQ(fs->max_bounds.width, c.max_width);
        XFreeFont(nullptr, fs);
    }
}

// Checks that matching names come back in the server's order and that maxnames caps the count.
TEST(Font, ListFontsNamesFontsAndAliasesInTheServersOrder)
{
    int count = -1;
    // The 140-decipoint pattern matches four names: the 100 dpi fonts come before the 75 dpi ones,
    // and at each size the iso8859-1 encoding comes before iso10646-1.
    char **names = XListFonts(nullptr, "-*-helvetica-medium-r-normal-*-140-*", 10, &count);
    ASSERT_EQ(count, 4);
    EXPECT_STREQ(names[0], "-adobe-helvetica-medium-r-normal--20-140-100-100-p-100-iso8859-1");
    EXPECT_STREQ(names[1], "-adobe-helvetica-medium-r-normal--20-140-100-100-p-100-iso10646-1");
    EXPECT_STREQ(names[2], "-adobe-helvetica-medium-r-normal--14-140-75-75-p-77-iso8859-1");
    EXPECT_STREQ(names[3], "-adobe-helvetica-medium-r-normal--14-140-75-75-p-77-iso10646-1");
    XFreeFontNames(names);
    // An alias is listed under its own stored name, not under the font it resolves to.
    names = XListFonts(nullptr, "FIXED", 10, &count);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(names[0], "fixed");
    XFreeFontNames(names);
    names = XListFonts(nullptr, "*", 3, &count);
    EXPECT_EQ(count, 3);
    XFreeFontNames(names);
    // With no match the list is null and the count is 0, so there is nothing to free.
    EXPECT_FALSE(XListFonts(nullptr, "-*-verdana-*", 10, &count));
    EXPECT_EQ(count, 0);
}

TEST(Font, NamesOnlyTheSystemsFacesAnswerStillLoadThem)
{
    LoadedFont face("DejaVu Sans Mono 9");
    ASSERT_TRUE(face.fid);
    // bitmap is false: the font comes from an installed outline face, not from a server font.
    EXPECT_FALSE(face.fid->bitmap);
    // "random" is not a server family either, yet the pattern still loads, as a randomly chosen
    // installed face.
    LoadedFont random("-*-random-bold-r-*-*-200-*");
    ASSERT_TRUE(random.fid);
    EXPECT_FALSE(random.fid->bitmap);
    // No name: the emulation's own default face.
    LoadedFont none(nullptr);
    ASSERT_TRUE(none.fid);
    // A null name loads the default face, and its ps_name is the classic name.
    EXPECT_STREQ(none.fid->ps_name, "Verdana");
}

// A name ending in a space and an integer is read as a face and a pixel size. Sizes of 4 and
// below, unknown faces and non-numeric sizes all fail in both load calls.
TEST(Font, FaceAndSizeNamesLoadOnlyInstalledFacesAbove4)
{
    LoadedFont dejavu("DejaVu Sans Mono 9");
    ASSERT_TRUE(dejavu.fid);
    EXPECT_STREQ(dejavu.fid->ps_name, "DejaVu Sans Mono");
    EXPECT_EQ(dejavu.fid->size, 9);

    LoadedFont classic("Georgia-Bold 30");
    ASSERT_TRUE(classic.fid);
    // Classic names take a size too and keep the classic name as ps_name.
    EXPECT_STREQ(classic.fid->ps_name, "Georgia-Bold");

    for (const char *name : {"DejaVu Sans Mono 4", "No Such Face 12", "DejaVu Sans Mono big"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(XLoadFont(nullptr, name), nullptr);
        EXPECT_EQ(XLoadQueryFont(nullptr, name), nullptr);
    }
}

TEST(Font, HugeSizesAreClampedWithAWarning)
{
    // The largest int is among the cases, so an oversized size must clamp to 1000 rather than wrap
    // to a small or negative value.
    for (const char *name : {"Verdana 30000", "Verdana 35000", "Verdana 2147483647"}) {
        SCOPED_TRACE(name);
        XFontStruct *fs = nullptr;
        // The warning is read from stderr while the load runs, and its text is matched below.
        std::string err = TestSupport::stderrOf([&] { fs = XLoadQueryFont(nullptr, name); });
        ASSERT_TRUE(fs);
        EXPECT_EQ(fs->fid->size, 1000);
        EXPECT_GT(fs->ascent, 0);
        EXPECT_GT(fs->max_bounds.width, 0);
        EXPECT_NE(err.find("is too large; using 1000"), std::string::npos) << err;
        XFreeFont(nullptr, fs);
    }
}

TEST(Font, RandomPicksAnInstalledLatinFaceWithTheAskedTraits)
{
    // A fixed seed makes the five draws repeat from run to run.
    srandom(7);
    for (int i = 0; i < 5; ++i) {
        LoadedFont f("-*-random-bold-r-*-*-200-*");
        ASSERT_TRUE(f.fid);
        // The pattern's "bold" and "r" fields select bold upright faces, which is the list
        // installedFaceNames(true, false) gives.
        EXPECT_TRUE(FontFace::installedFaceNames(true, false).contains(f.fid->ps_name)) << f.fid->ps_name;
        EXPECT_TRUE(f.fid->face->coversLatin()) << f.fid->ps_name;
        // The 200 in the point-size field gives a size of 20.
        EXPECT_EQ(f.fid->size, 20);
    }
}

// Xvfb's metrics of "fixed" and of a proportional font, character by character, and its text extents.
TEST(Font, MetricsAreTheServersCharacterByCharacter)
{
    LoadedFont f("fixed");
    const XFontStruct &m = f.fid->metrics;
    // The metrics point back to the font that owns them.
    EXPECT_EQ(m.fid, f.fid);
    EXPECT_EQ(m.min_char_or_byte2, 0u);
    EXPECT_EQ(m.max_char_or_byte2, 255u);
    EXPECT_EQ(m.min_byte1, 0u);
    EXPECT_EQ(m.max_byte1, 0u);
    EXPECT_EQ(m.default_char, 0u);
    // all_chars_exist is False because some codes, such as 0x80 below, have all-zero metrics.
    EXPECT_EQ(m.all_chars_exist, False);
    EXPECT_EQ(m.ascent, 11);
    EXPECT_EQ(m.descent, 2);
    // Compares only the five metric fields and ignores attributes, so a brace-built struct can be
    // compared.
    auto same = [](const XCharStruct &a, XCharStruct b) {
        return a.lbearing == b.lbearing && a.rbearing == b.rbearing && a.width == b.width && a.ascent == b.ascent
               && a.descent == b.descent;
    };
    // min_bounds and max_bounds hold field-by-field extremes across all characters, not the
    // metrics of any single glyph.
    EXPECT_TRUE(same(m.min_bounds, {0, 0, 6, -1, -10}));
    EXPECT_TRUE(same(m.max_bounds, {2, 6, 6, 11, 2}));
    struct Char {
        unsigned char c;
        XCharStruct metrics;
    } chars[] = {
        {'M', {0, 5, 6, 9, 0}}, {'g', {0, 5, 6, 6, 2}}, {'j', {0, 4, 6, 8, 2}}, {' ', {0, 0, 6, 0, 0}},
        {'.', {1, 4, 6, 2, 1}}, {1, {0, 5, 6, 7, -2}},  {0x80, {0, 0, 0, 0, 0}}, {0xe9, {0, 5, 6, 9, 0}},
    };
    for (const Char &c : chars)
        EXPECT_TRUE(same(f.of(c.c), c.metrics)) << int(c.c);
    // per_char has 257 entries, and the one past character 255 is an all-zero sentinel.
    const XCharStruct &sentinel = m.per_char[256];
    EXPECT_EQ(sentinel.width | sentinel.lbearing | sentinel.rbearing | sentinel.ascent | sentinel.descent, 0);

    LoadedFont helvetica("-*-helvetica-medium-r-normal-*-240-*");
    const XFontStruct &h = helvetica.fid->metrics;
    EXPECT_TRUE(same(h.min_bounds, {-1, 1, 6, -4, -22}));
    EXPECT_TRUE(same(h.max_bounds, {4, 30, 34, 31, 7}));
    EXPECT_TRUE(same(helvetica.of('j'), {-1, 5, 7, 25, 7}));
    EXPECT_TRUE(same(helvetica.of(' '), {0, 1, 9, 1, 0}));
    // Character 1 is absent from this font, so all its metrics are zero.
    EXPECT_TRUE(same(helvetica.of(1), {0, 0, 0, 0, 0}));

    // A font of two-byte characters.
    LoadedFont jis("*-fixed-*");
    EXPECT_EQ(jis.fid->metrics.min_byte1, 33u);
    EXPECT_EQ(jis.fid->metrics.max_byte1, 116u);
    EXPECT_EQ(jis.fid->metrics.min_char_or_byte2, 33u);
    EXPECT_EQ(jis.fid->metrics.max_char_or_byte2, 126u);
    // 8481 is 33 * 256 + 33, the first cell of the two-byte font (byte1 33, byte2 33).
    EXPECT_EQ(jis.fid->metrics.default_char, 8481u);
}

TEST(Font, TextExtentsAreXlibs)
{
    // Overall extents follow Xlib: width sums the advances, lbearing and rbearing are the extremes
    // of each character's pen offset plus its bearing, and ascent and descent are maxima. For
    // fixed "jg.", the advances are 6 each, so width is 18; lbearing is min(0, 6+0, 12+1) = 0, and
    // rbearing is max(4, 6+5, 12+4) = 16.
    struct Case {
        const char *font, *text;
        XCharStruct overall;
    } cases[] = {
        {"fixed", "jg.", {0, 16, 18, 8, 2}},
        {"fixed", "\001", {0, 5, 6, 7, -2}},
        // A character the font lacks is measured as its default character.
        {"fixed", "\x80", {0, 5, 6, 9, 0}},
        {"fixed", "Hello, World", {0, 71, 72, 9, 1}},
        {"fixed", "\x80g", {0, 11, 12, 9, 2}},
        {"-*-helvetica-medium-r-normal-*-240-*", "jg.", {-1, 31, 34, 25, 7}},
        {"-*-helvetica-medium-r-normal-*-240-*", "\x80", {3, 20, 24, 25, 0}},
        {"-*-helvetica-medium-r-normal-*-240-*", "Hello, World", {3, 175, 177, 25, 5}},
        {"9x15bold", "jg.", {1, 24, 27, 10, 3}},
        {"9x15bold", "Hello, World", {0, 107, 108, 10, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.font) + " " + c.text);
        XFontStruct *fs = XLoadQueryFont(nullptr, c.font);
        ASSERT_TRUE(fs);
        // dir starts at -1 so the test sees the call set it to 0.
        int dir = -1, ascent = 0, descent = 0;
        XCharStruct overall;
        int n = int(strlen(c.text));
        XTextExtents(fs, c.text, n, &dir, &ascent, &descent, &overall);
        EXPECT_EQ(dir, 0);
        EXPECT_EQ(ascent, fs->ascent);
        EXPECT_EQ(descent, fs->descent);
        // memcmp also compares attributes, so those must be zero as in the brace-built cases.
        EXPECT_EQ(memcmp(&overall, &c.overall, sizeof overall), 0)
            << overall.lbearing << " " << overall.rbearing << " " << overall.width << " " << overall.ascent << " "
            << overall.descent;
        XCharStruct queried;
        // Querying by font id must return 1 and give the same extents as measuring from the
        // struct.
        EXPECT_EQ(XQueryTextExtents(nullptr, fs->fid, c.text, n, &dir, &ascent, &descent, &queried), 1);
        EXPECT_EQ(memcmp(&overall, &queried, sizeof overall), 0);
        EXPECT_EQ(XTextWidth(fs, c.text, n), c.overall.width);
        XFreeFont(nullptr, fs);
    }
    XFontStruct *fs = XLoadQueryFont(nullptr, "fixed");
    int dir, ascent, descent;
    XCharStruct overall;
    // Fills the struct with 0x55 so that a call leaving it untouched would show.
    memset(&overall, 0x55, sizeof overall);
    XTextExtents(fs, "", 0, &dir, &ascent, &descent, &overall);
    EXPECT_EQ(overall.lbearing | overall.rbearing | overall.width | overall.ascent | overall.descent, 0);
    // A negative length measures as width 0.
    EXPECT_EQ(XTextWidth(fs, "abc", -1), 0);
    XFreeFont(nullptr, fs);
}

TEST(Font, QueryFontGivesAnIndependentCopy)
{
    LoadedFont f("9x15");
    // XQueryFont returns a new struct with its own 257-entry per_char, so writing to it leaves the
    // font's metrics unchanged.
    XFontStruct *fs = XQueryFont(nullptr, f.fid);
    EXPECT_EQ(fs->fid, f.fid);
    EXPECT_NE(fs->per_char, f.fid->metrics.per_char);
    EXPECT_EQ(memcmp(fs->per_char, f.fid->metrics.per_char, 257 * sizeof(XCharStruct)), 0);
    fs->per_char[0].width = 99;
    EXPECT_NE(f.fid->metrics.per_char[0].width, 99);
    EXPECT_EQ(XFreeFontInfo(nullptr, fs, 1), 0);

    // Two slots from calloc, the second left null. The test then hands the array and its string to
    // XFreeFontInfo, with no info to free.
    char **names = static_cast<char **>(calloc(2, sizeof(char *)));
    names[0] = strdup("a");
    EXPECT_EQ(XFreeFontInfo(names, nullptr, 2), 0);
}

TEST(Font, SetFontGivesTheContextAPrivateCopy)
{
    // A zeroed context has no font until XSetFont gives it one.
    ombrel_GC gc{};
    Font f = XLoadFont(nullptr, "-*-courier-bold-r-*-*-180-*");
    EXPECT_EQ(XSetFont(nullptr, &gc, f), 0);
    Font copy = gc.gcv.font;
    ASSERT_TRUE(copy);
    // The context gets its own Font with its own name and per_char, which share only the bitmap.
    // That is why unloading the original below leaves the copy readable.
    EXPECT_NE(copy, f);
    EXPECT_EQ(copy->metrics.fid, copy);
    EXPECT_NE(copy->ps_name, f->ps_name);
    EXPECT_NE(copy->metrics.per_char, f->metrics.per_char);
    EXPECT_EQ(copy->bitmap, f->bitmap);
    XCharStruct m = f->metrics.per_char['M'];
    XUnloadFont(nullptr, f);

    EXPECT_STREQ(copy->ps_name, "-adobe-courier-bold-r-normal--25-180-100-100-m-150-iso8859-1");
    EXPECT_EQ(memcmp(&copy->metrics.per_char['M'], &m, sizeof m), 0);

    // Installing the context's own font again keeps it usable.
    XSetFont(nullptr, &gc, gc.gcv.font);
    EXPECT_STREQ(gc.gcv.font->ps_name, "-adobe-courier-bold-r-normal--25-180-100-100-m-150-iso8859-1");
    // A null font clears the context's font.
    XSetFont(nullptr, &gc, nullptr);
    EXPECT_EQ(gc.gcv.font, nullptr);
}
