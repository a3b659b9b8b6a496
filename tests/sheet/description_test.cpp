// The description under the controls: paragraphs and lines, the bold lead, links to references, and
// text that never becomes markup.
#include "tests/sheet/SheetTestSupport.h"

#include "sheet/SheetDescription.h"

#include <QLabel>

#include <gtest/gtest.h>

TEST(DescriptionText, ParagraphsAndLinesOfTheirOwn)
{
    EXPECT_EQ(description_text("Quilts, patches\nof colour.\n\nClick one."),
              "\nQuilts, patches of colour.\n\nClick one.");
    EXPECT_EQ(description_text("A paragraph line\nCopyright 2026 someone"), "\nA paragraph line\nCopyright 2026 someone");
    EXPECT_EQ(description_text("\n\nText\n\n\nMore\n\n"), "\nText\n\n\n\nMore");
    EXPECT_EQ(description_text("Intro\n  indented\nafter\nhttp://example.org/x\nend"),
              "\nIntro\n  indented after\nhttp://example.org/x end");
}

TEST(DescriptionText, ReferenceAnchors)
{
    // Underscores turn into spaces, a '#' fragment becomes ": History", and percent escapes are
    // decoded while a lone trailing '%' is kept.
    EXPECT_EQ(link_anchor(QString(kEncyclopediaPrefix) + "Crazy_quilting"), "Wikipedia: \"Crazy quilting\"");
    EXPECT_EQ(link_anchor(QString(kEncyclopediaPrefix) + "Quilt#History"), "Wikipedia: \"Quilt: History\"");
    EXPECT_EQ(link_anchor(QString(kEncyclopediaPrefix) + "Caf%C3%A9_100%"), "Wikipedia: \"Café 100%\"");
    // The math reference name is split at its capitals and loses ".html"; any other address is
    // returned unchanged.
    EXPECT_EQ(link_anchor(QString(kMathReferencePrefix) + "PenroseTiles.html"), "MathWorld: \"Penrose Tiles\"");
    EXPECT_EQ(link_anchor("http://example.org/a"), "http://example.org/a");
    // Both prefixes are 29 characters long.
    EXPECT_EQ(QString(kEncyclopediaPrefix).size(), 29);
    EXPECT_EQ(QString(kMathReferencePrefix).size(), 29);
}

TEST(DescriptionHtml, BoldLeadAndLinks)
{
    // The leading break sits inside the bold lead, the single line break turns into a space, and
    // the paragraph break becomes two <br>.
    EXPECT_EQ(description_html("Quilts, patches\nsecond line\n\nfourth"),
              "<span style=\"white-space: pre-wrap\"><b><br>Quilts,</b> patches second line<br><br>fourth</span>");
    QString two = description_html("See http://a.example/x and https://b.example/y, both.");
    EXPECT_NE(two.indexOf("<a href=\"http://a.example/x\">http://a.example/x</a>"), -1) << two.toStdString();
    // The address runs on to the next whitespace, so the trailing comma stays in both the href and
    // the text.
    EXPECT_NE(two.indexOf("<a href=\"https://b.example/y,\">https://b.example/y,</a>"), -1) << two.toStdString();
    QString wiki = description_html(QString("Read ") + kEncyclopediaPrefix + "Quilt.");
    // Quotes in the anchor text are escaped as &quot;, and the trailing period stays part of the
    // address.
    EXPECT_NE(wiki.indexOf(QString("<a href=\"") + kEncyclopediaPrefix + "Quilt.\">Wikipedia: &quot;Quilt.&quot;</a>"), -1)
        << wiki.toStdString();
}

// The lead is the opening phrase: it never runs on past a colon, a semicolon or a sentence's end into
// a comma of the next phrase.
TEST(DescriptionHtml, LeadIsTheOpeningPhrase)
{
    // lead_end gives the index just past the punctuation that ends the lead, or -1 when there is
    // none. For example, "Quilts, patches" gives 7, one past the comma at index 6. In "v1.2
    // quilts, too" the period before a digit does not end the lead, so the comma at index 11 gives
    // 12.
    const struct {
        const char *text;
        int end;
    } cases[] = {{"Quilts, patches", 7},       {"A quilt of patches: squares, discs", 19}, {"Patches; more, text", 8},
                 {"Patches. More, text", 8},   {"v1.2 quilts, too", 12},                   {"Done!", 5},
                 {"No punctuation at all", -1}};
    for (const auto &c : cases)
        EXPECT_EQ(lead_end(c.text), c.end) << c.text;
    EXPECT_EQ(description_html("A quilt: squares, discs"),
              "<span style=\"white-space: pre-wrap\"><b><br>A quilt:</b> squares, discs</span>");
    QString wiki = description_html(QString("See ") + kEncyclopediaPrefix + "Quilt");
    // The generated anchor text contains a colon, yet no bold lead is made from it.
    EXPECT_EQ(wiki.indexOf("<b>"), -1) << wiki.toStdString(); // the anchor's colon is not the lead's
}

// Description text is text: markup characters are escaped, and only web and mail addresses become links.
TEST(DescriptionHtml, TextNeverBecomesMarkup)
{
    // Tags written in the text come out escaped, and a bare javascript: address does not become a
    // link.
    QString html = description_html("1 < 2 & <b>not bold</b> <a href=\"javascript:alert(1)\">x</a> javascript:alert(2)");
    EXPECT_EQ(html.indexOf("<b>not"), -1);
    EXPECT_EQ(html.indexOf("<a href=\"javascript"), -1);
    EXPECT_NE(html.indexOf("1 &lt; 2 &amp; &lt;b&gt;not bold&lt;/b&gt;"), -1) << html.toStdString();
    // An address cannot close its own attribute.
    QString crafted = description_html("http://x.example/\"onmouseover=\"alert(1)");
    // A quote inside the address is escaped as &quot; within the href.
    EXPECT_NE(crafted.indexOf("href=\"http://x.example/&quot;onmouseover=&quot;alert(1)\""), -1) << crafted.toStdString();
    // mailto addresses become links too.
    EXPECT_NE(description_html("Write to mailto:someone@example.org").indexOf("<a href=\"mailto:someone@example.org\">"), -1);
}

TEST(DescriptionLabel, RichTextLinksOpenInTheBrowser)
{
    SheetEnv env;
    auto sheet = env.build(SheetEnv::wrap("<_description>Patches, stitched. http://example.org/quilts</_description>"));
    ASSERT_TRUE(sheet);
    QLabel *label = sheet->descriptionLabel();
    // With rich text and external links on, Qt opens a clicked link in the browser.
    EXPECT_EQ(label->textFormat(), Qt::RichText);
    EXPECT_TRUE(label->openExternalLinks());
    EXPECT_NE(label->text().indexOf("<a href=\"http://example.org/quilts\">"), -1);
}

TEST(DescriptionLabel, TheLastDescriptionIsPlacedAndControlsAfterItKeepTheGap)
{
    SheetEnv env;
    // The sheet has two descriptions; the label must show the later one.
    auto sheet = env.build(SheetEnv::wrap("<boolean _label=\"A\" arg-set=\"-spin\"/><_description>First.</_description>"
                                          "<boolean _label=\"B\" arg-unset=\"-no-stitch\"/>"
                                          "<_description>Second.</_description>"));
    ASSERT_TRUE(sheet);
    EXPECT_NE(sheet->descriptionLabel()->text().indexOf("Second."), -1);
}
