/*
 * Tests the GL text helpers load_font, print_gl_string and string_width on a 320 x 120 offscreen
 * framebuffer. SetUp loads the titleFont resource into a font and display list; the GL context
 * already exists then, because the gl member is declared before it. draw clears to black, prints
 * white pieces and reads back a mask of inked pixels. Most tests draw a string and an equivalent
 * set of plain pieces and expect equal masks. Vertical placement is checked through the lowest
 * inked row, counted from the bottom.
 */
#include <drowsel/glxfonts.h>
#include "host/PrefsReader.h"
#include "platform/UserDefaults.h"
#include "tests/TestDisplay.h"
#include "tests/TestSupport.h"
#include "tests/hacks/OffscreenGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using TestSupport::freshDomain;
using TestSupport::stderrOf;

namespace {

constexpr int kWidth = 320, kHeight = 120;
const char *const kDefaults[] = {"*titleFont:  -*-helvetica-medium-r-normal-*-180-*", nullptr};

// Which pixels of the framebuffer hold ink, bottom row first as GL reads them.
using Ink = std::vector<bool>;

struct Piece {
    std::string text;
    float x, y;
};

struct GLText : testing::Test {
    // The fallback test expects warnings to begin with "test:".
    GLText() { progname = "test"; }
    ~GLText() override
    {
        if (font)
            XFreeFont(dpy, font);
        progname = savedProgname;
    }

    void SetUp() override
    {
        // A failed assertion here ends the test before any font is loaded, so the destructor's
        // null check skips the free.
        ASSERT_TRUE(gl.ok()) << "no GL context";
        load_font(dpy, "titleFont", &font, &dlist);
        ASSERT_NE(font, nullptr);
        // One line's height, used to place second lines and to predict row positions.
        lineHeight = font->ascent + font->descent;
    }

    Ink draw(const std::vector<Piece> &pieces)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
        for (const Piece &p : pieces)
            print_gl_string(dpy, font, dlist, kWidth, kHeight, p.x, p.y, p.text.c_str(), False);
        glFinish();
        std::vector<unsigned char> rgba(size_t(kWidth) * kHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        Ink ink(size_t(kWidth) * kHeight);
        for (size_t i = 0; i < ink.size(); i++)
            ink[i] = rgba[i * 4] > 127;
        return ink;
    }
    int lowestInkRow(const Ink &ink) const
    {
        // Row 0 is the bottom row, because glReadPixels starts there; -1 means nothing was drawn.
        for (int row = 0; row < kHeight; row++)
            for (int x = 0; x < kWidth; x++)
                if (ink[size_t(row) * kWidth + x])
                    return row;
        return -1;
    }
    int width(const char *s) { return string_width(font, s, nullptr); }

    // This is set before the constructor body replaces progname with "test", so it holds the
    // earlier value that the destructor restores.
    const char *savedProgname = progname;
    OffscreenGL gl{kWidth, kHeight};
    PrefsReader reader{freshDomain("glxfonts"), nullptr, kDefaults};
    TestDisplay display{kWidth, kHeight, &reader};
    Display *dpy = display.dpy;
    XFontStruct *font = nullptr;
    GLuint dlist = 0;
    int lineHeight = 0;
};

} // namespace

TEST_F(GLText, TwoLineTitleHasItsBaselinesOneLineApartFromTheTop)
{
    const float top = kHeight - 10;
    Ink title = draw({{"Porsche 911\nFlat 6", 10, top}});
    // Drawing the second line at top - lineHeight matches the newline version, so a newline moves
    // down exactly one line height.
    Ink lines = draw({{"Porsche 911", 10, top}, {"Flat 6", 10, top - lineHeight}});
    EXPECT_EQ(title, lines);
    // Without descenders the ink of the second line starts one row above its baseline, which is two
    // line heights below the top: a glyph's list puts its origin descent - 1 rows above the bitmap's bottom.
    EXPECT_EQ(lowestInkRow(title), int(top) - 2 * lineHeight + 1);
    // With top = 110, the single line's lowest ink is at row 111 - lineHeight.
    EXPECT_EQ(lowestInkRow(draw({{"Porsche 911", 10, top}})), int(top) - lineHeight + 1);
}

TEST_F(GLText, BracketsTabsAndControlBytes)
{
    const float x = 10, y = kHeight - 30;
    // The amount a bracketed digit is lowered.
    const float drop = lineHeight * 0.3f;
    // In "mmmmmmm\tH" the pen is already at the first stop, so the tab advances to the second
    // stop, 2 * tab.
    const int tab = 7 * width("m");
    struct Case {
        const char *text;
        std::vector<Piece> same;
    } cases[] = {
        // A digit after '[' lowers the text until ']'; neither bracket is drawn.
        {"H[2]O", {{"H", x, y}, {"2", x + width("H"), y - drop}, {"O", x + width("H") + width("2"), y}}},
        // Other brackets are ordinary characters.
        {"[a]", {{"[", x, y}, {"a", x + width("["), y}, {"]", x + width("[a"), y}}},
        {"a]", {{"a", x, y}, {"]", x + width("a"), y}}},
        // Tab stops every seven widths of "m".
        {"\tH", {{"H", x + tab, y}}},
        {"mmmmmmm\tH", {{"mmmmmmm", x, y}, {"H", x + 2 * tab, y}}},
        // Bytes the font has no character for are skipped without moving the pen.
        {"\x01H\x02i", {{"Hi", x, y}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(draw({{c.text, x, y}}), draw(c.same)) << c.text;
}

TEST_F(GLText, StringWidthMeasuresTheWidestLine)
{
    // A trailing newline still counts a second line, the empty string is one line of width 0, and
    // control bytes add no width.
    struct Case { const char *text; int width, lines; } cases[] = {
        {"ab\nabc", width("abc"), 2},
        {"abc\nab", width("abc"), 2},
        {"ab\n", width("ab"), 2},
        {"", 0, 1},
        {"\x01\x1f" "a", width("a"), 1},
    };
    for (const Case &c : cases) {
        int height = 0;
        EXPECT_EQ(string_width(font, c.text, &height), c.width) << c.text;
        EXPECT_EQ(height, c.lines * lineHeight) << c.text;
    }
    EXPECT_GT(width("abc"), width("ab"));
}

TEST_F(GLText, ClearedBackgroundIsABlackBoxUnderWhiteText)
{
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 0, 0);
    // The last argument is True, so a background box is cleared under the text.
    print_gl_string(dpy, font, dlist, kWidth, kHeight, 20, 80, "Hi", True);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    unsigned char inside[4], outside[4];
    // One pixel past the text's width and 2 rows below its baseline lies inside the box, which is
    // black. The pixel at (300, 10) keeps the grey clear colour of about 128.
    glReadPixels(20 + width("Hi") + 1, 80 - 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, inside);
    glReadPixels(300, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, outside);
    EXPECT_EQ(inside[0], 0);
    EXPECT_NEAR(outside[0], 128, 1);
    // The caller's colour comes back.
    EXPECT_EQ(colour[0], 1);
    EXPECT_EQ(colour[1], 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLText, AFontThatCannotBeLoadedFallsBackToTheDefault)
{
    ASSERT_TRUE(reader.userDefaults()->setObject("titleFont", "No Such Face 12"));
    XFontStruct *other = nullptr;
    std::string err = stderrOf([&] { load_font(dpy, "titleFont", &other, nullptr); });
    EXPECT_EQ(err, "test: unable to load font \"No Such Face 12\", using \"-*-helvetica-medium-r-normal-*-180-*\"\n");
    ASSERT_NE(other, nullptr);
    // An equal ascent shows that the kDefaults font was loaded in place of the missing one.
    EXPECT_EQ(other->ascent, font->ascent);
    XFreeFont(dpy, other);
}

using GLTextDeathTest = GLText;

TEST_F(GLTextDeathTest, LoadFontWithoutAResourceOrAnythingToMakeStops)
{
    XFontStruct *f = nullptr;
    // An empty resource name with no display list asked for stops the process, and so does a null
    // name. A null font pointer alone also stops it, with the "nothing asked for" message.
    EXPECT_DEATH(load_font(dpy, "", &f, nullptr), "load_font, hacks/glx/glxfonts.cpp: no resource named, or nothing asked for");
    EXPECT_DEATH(load_font(dpy, nullptr, &f, nullptr), "load_font, hacks/glx/glxfonts.cpp: no resource named");
    EXPECT_DEATH(load_font(dpy, "titleFont", nullptr, nullptr), "nothing asked for");
}
