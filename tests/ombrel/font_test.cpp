#include "ombrel/font_private.h"
#include "ombrel/ombrel_private.h"
#include "platform/FontFace.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct LoadedFont {
    explicit LoadedFont(const char *name) : fid(XLoadFont(nullptr, name)) {}
    ~LoadedFont()
    {
        if (fid)
            XUnloadFont(nullptr, fid);
    }
    Font fid;
    const XCharStruct &of(unsigned char c) const { return fid->metrics.per_char[c - 32]; }
};

} // namespace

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
        EXPECT_EQ(face->styleName().contains("Italic") || face->styleName().contains("Oblique"), c.italic);
        EXPECT_EQ(face->latin1Glyph('i').advance == face->latin1Glyph('W').advance, c.monospace);
        EXPECT_TRUE(face->coversLatin());
        EXPECT_GT(face->ascender(), 0);
        EXPECT_LT(face->descender(), 0);
    }
}

// The faces the set-up scripts install for the twelve classic names; a missing package shows here by name.
TEST(FontFace, EachClassicNameIsTheInstalledFaceItsPackageProvides)
{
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
        EXPECT_EQ(face->familyName() + " " + face->styleName(), QString("%1 %2").arg(c.family, c.style))
            << c.name << " should be " << c.family << " " << c.style << " from the package " << c.package;
    }
}

TEST(FontFace, InstalledFacesAreFoundByPostScriptFullOrFamilyName)
{
    for (const char *name : {"DejaVuSans-Bold", "dejavu sans bold", "DejaVu Sans", "LiberationSerif-Italic"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(FontFace::find(name, 12));
    }
    EXPECT_EQ(FontFace::find("DejaVuSans-Bold", 12)->styleName(), "Bold");
    EXPECT_FALSE(FontFace::find("No Such Face", 12));
    EXPECT_FALSE(FontFace::find("Courier-Heavy", 12));
    EXPECT_FALSE(FontFace::find("Verdana", 0));

    QStringList boldItalic = FontFace::installedFaceNames(true, true);
    EXPECT_TRUE(boldItalic.contains("DejaVuSerif-BoldItalic")) << "DejaVu Serif Bold Italic comes with fonts-dejavu-extra";
    EXPECT_FALSE(boldItalic.contains("DejaVuSerif-Bold"));
}

TEST(FontFace, GlyphsAreMeasuredFromTheirOutlines)
{
    auto face = FontFace::find("Verdana", 40);
    const FontFace::Glyph &space = face->latin1Glyph(' ');
    EXPECT_TRUE(space.ink.isEmpty());
    EXPECT_GT(space.advance, 0);
    const FontFace::Glyph &g = face->latin1Glyph('g');
    EXPECT_LT(g.ink.y(), -5);  // below the baseline
    const FontFace::Glyph &eacute = face->latin1Glyph(0xe9);
    EXPECT_GT(eacute.ink.bottom(), face->latin1Glyph('e').ink.bottom());  // the accent stands above the e

    const FontFace::GlyphMask &mask = face->latin1Mask('l', true);
    ASSERT_TRUE(mask.coverage);
    EXPECT_EQ(mask.top + mask.height, 0);  // sits on the baseline
    EXPECT_EQ(mask.stride % 4, 0);
    EXPECT_GE(mask.stride, mask.width);
    int opaque = 0;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            opaque += mask.coverage[y * mask.stride + x] == 255;
    EXPECT_GT(opaque, 3 * 28);  // a stem at least 3 pixels wide and 28 high at 40 pixels
    const FontFace::GlyphMask &hard = face->latin1Mask('l', false);
    for (int i = 0; i < hard.stride * hard.height; ++i)
        ASSERT_TRUE(hard.coverage[i] == 0 || hard.coverage[i] == 255);
}

TEST(Font, LogicalNamesChooseAClassicFaceAndSize)
{
    struct Case {
        const char *name;
        const char *ps_name;
        float size;
    } cases[] = {
        {"-*-courier-bold-r-normal-*-180-*", "Courier-Bold", 18},
        {"-*-helvetica-medium-r-normal-*-180-*", "Verdana", 18},
        {"-*-helvetica-bold-r-normal-*-180-*", "Verdana-Bold", 18},
        {"-*-times-medium-i-normal-*-180-*", "Georgia-Italic", 18},
        {"-*-times-bold-o-normal-*-240-*", "Georgia-BoldItalic", 24},
        {"-adobe-courier-medium-o-normal--14-140-75-75-m-90-iso8859-1", "Courier-Oblique", 12},
        {"-*-helvetica-medium-r-normal--14-*-*-*-*-*-*-*", "Verdana", 12},
        {"fixed", "Courier", 12},
        {"FIXED", "Courier", 12},
        {"6x10", "Courier", 8},
        {"6x10bold", "Courier-Bold", 8},
        {"9x15", "Courier", 12},
        {"9x15bold", "Courier-Bold", 12},
        {"vga", "Courier", 12},
        {"-*-lucida-medium-r-*-*-99999-*", "Verdana", 12},
        {"lucidasans-something", "Verdana", 12},
        {"no face *", "Verdana", 12},
        {"", "Verdana", 12},
        {nullptr, "Verdana", 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        LoadedFont f(c.name);
        ASSERT_TRUE(f.fid);
        EXPECT_STREQ(f.fid->ps_name, c.ps_name);
        EXPECT_EQ(f.fid->size, c.size);
        EXPECT_EQ(f.fid->face->pixelSize(), c.size);
    }
}

TEST(Font, FaceAndSizeNamesLoadOnlyInstalledFacesAbove4)
{
    LoadedFont dejavu("DejaVu Sans Mono 9");
    ASSERT_TRUE(dejavu.fid);
    EXPECT_STREQ(dejavu.fid->ps_name, "DejaVu Sans Mono");
    EXPECT_EQ(dejavu.fid->size, 9);

    LoadedFont classic("Georgia-Bold 30");
    ASSERT_TRUE(classic.fid);
    EXPECT_STREQ(classic.fid->ps_name, "Georgia-Bold");

    for (const char *name : {"DejaVu Sans Mono 4", "No Such Face 12", "DejaVu Sans Mono big"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(XLoadFont(nullptr, name), nullptr);
        EXPECT_EQ(XLoadQueryFont(nullptr, name), nullptr);
    }
}

TEST(Font, HugeSizesAreClampedWithAWarning)
{
    for (const char *name : {"Verdana 30000", "Verdana 35000", "Verdana 2147483647"}) {
        SCOPED_TRACE(name);
        XFontStruct *fs = nullptr;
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
    srandom(7);
    for (int i = 0; i < 5; ++i) {
        LoadedFont f("-*-random-bold-r-*-*-200-*");
        ASSERT_TRUE(f.fid);
        EXPECT_TRUE(FontFace::installedFaceNames(true, false).contains(f.fid->ps_name)) << f.fid->ps_name;
        EXPECT_TRUE(f.fid->face->coversLatin()) << f.fid->ps_name;
        EXPECT_EQ(f.fid->size, 20);
    }
}

TEST(Font, MetricsDescribeTheCharacters32To255)
{
    LoadedFont f("fixed");
    const XFontStruct &m = f.fid->metrics;
    EXPECT_EQ(m.fid, f.fid);
    EXPECT_EQ(m.min_char_or_byte2, 32u);
    EXPECT_EQ(m.max_char_or_byte2, 255u);
    EXPECT_EQ(m.default_char, 77u);
    EXPECT_GT(m.ascent, 0);
    EXPECT_GT(m.descent, 0);
    // A fixed face: every character advances alike, so the bounds agree on the width.
    EXPECT_EQ(m.min_bounds.width, m.max_bounds.width);
    EXPECT_EQ(m.max_bounds.width, f.of('M').width);

    EXPECT_EQ(f.of(' ').lbearing, 0);
    EXPECT_EQ(f.of(' ').rbearing, 0);
    EXPECT_GT(f.of('g').descent, 0);
    EXPECT_GT(f.of('M').ascent, f.of('x').ascent);
    EXPECT_EQ(f.of('x').descent, 0);
    for (unsigned c = 32; c <= 255; ++c) {
        const XCharStruct &e = f.of((unsigned char)c);
        ASSERT_LE(m.min_bounds.ascent, e.ascent);
        ASSERT_GE(m.max_bounds.rbearing, e.rbearing);
        ASSERT_LE(e.lbearing, e.rbearing);
    }
    const XCharStruct &sentinel = m.per_char[224];
    EXPECT_EQ(sentinel.width | sentinel.lbearing | sentinel.rbearing | sentinel.ascent | sentinel.descent, 0);

    LoadedFont large("-*-courier-*-*-*-*-240-*");
    EXPECT_NEAR(large.of('M').width, 2 * f.of('M').width, 1);
}

TEST(Font, QueryFontGivesAnIndependentCopy)
{
    LoadedFont f("-*-times-*-*-*-*-200-*");
    XFontStruct *fs = XQueryFont(nullptr, f.fid);
    EXPECT_EQ(fs->fid, f.fid);
    EXPECT_NE(fs->per_char, f.fid->metrics.per_char);
    EXPECT_EQ(memcmp(fs->per_char, f.fid->metrics.per_char, 225 * sizeof(XCharStruct)), 0);
    fs->per_char[0].width = 99;
    EXPECT_NE(f.fid->metrics.per_char[0].width, 99);
    EXPECT_EQ(XFreeFontInfo(nullptr, fs, 1), 0);

    XFontStruct *loaded = XLoadQueryFont(nullptr, "9x15bold");
    ASSERT_TRUE(loaded);
    EXPECT_STREQ(loaded->fid->ps_name, "Courier-Bold");
    EXPECT_EQ(XFreeFont(nullptr, loaded), 0);

    char **names = static_cast<char **>(calloc(2, sizeof(char *)));
    names[0] = strdup("a");
    EXPECT_EQ(XFreeFontInfo(names, nullptr, 2), 0);
}

TEST(Font, TextExtentsAddUpThePerCharacterTable)
{
    LoadedFont f("-*-helvetica-*-*-*-*-300-*");
    XFontStruct *fs = &f.fid->metrics;
    int dir = -1, ascent = 0, descent = 0;
    XCharStruct overall;
    memset(&overall, 0x55, sizeof overall);

    EXPECT_EQ(XTextExtents(fs, "", 0, &dir, &ascent, &descent, &overall), 0);
    EXPECT_EQ(dir, 0);
    EXPECT_EQ(ascent, fs->ascent);
    EXPECT_EQ(descent, fs->descent);
    EXPECT_EQ(overall.lbearing | overall.rbearing | overall.width | overall.ascent | overall.descent, 0);

    XTextExtents(fs, "\001", 1, &dir, &ascent, &descent, &overall);
    EXPECT_EQ(memcmp(&overall, &f.of('M'), sizeof overall), 0);

    XTextExtents(fs, "jg.", 3, &dir, &ascent, &descent, &overall);
    EXPECT_EQ(overall.width, f.of('j').width + f.of('g').width + f.of('.').width);
    EXPECT_EQ(overall.lbearing, std::min<int>(f.of('j').lbearing, f.of('j').width + f.of('g').lbearing));
    EXPECT_EQ(overall.rbearing, f.of('j').width + f.of('g').width + f.of('.').rbearing);
    EXPECT_EQ(overall.ascent, std::max(f.of('j').ascent, f.of('g').ascent));
    EXPECT_EQ(overall.descent, std::max(f.of('j').descent, f.of('g').descent));

    EXPECT_EQ(XTextWidth(fs, "Wi", 2), f.of('W').width + f.of('i').width);
    EXPECT_EQ(XTextWidth(fs, "\xe9", 1), f.of(0xe9).width);
    EXPECT_EQ(XTextWidth(fs, "abc", -1), 0);
}

TEST(Font, SetFontGivesTheContextAPrivateCopy)
{
    ombrel_GC gc{};
    Font f = XLoadFont(nullptr, "-*-courier-bold-*-*-*-160-*");
    EXPECT_EQ(XSetFont(nullptr, &gc, f), 0);
    Font copy = gc.gcv.font;
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, f);
    EXPECT_EQ(copy->metrics.fid, copy);
    EXPECT_NE(copy->ps_name, f->ps_name);
    EXPECT_NE(copy->metrics.per_char, f->metrics.per_char);
    EXPECT_EQ(copy->face, f->face);
    XCharStruct m = f->metrics.per_char['M' - 32];
    XUnloadFont(nullptr, f);

    EXPECT_STREQ(copy->ps_name, "Courier-Bold");
    EXPECT_EQ(copy->size, 16);
    EXPECT_EQ(memcmp(&copy->metrics.per_char['M' - 32], &m, sizeof m), 0);
    EXPECT_EQ(copy->face->name(), "Courier-Bold");

    // Installing the context's own font again keeps it usable.
    XSetFont(nullptr, &gc, gc.gcv.font);
    EXPECT_STREQ(gc.gcv.font->ps_name, "Courier-Bold");
    XSetFont(nullptr, &gc, nullptr);
    EXPECT_EQ(gc.gcv.font, nullptr);
}
