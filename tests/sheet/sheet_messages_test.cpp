// What the sheet says about faulty descriptions: one exact line per fault; a description that does not
// match the saver's switches, or is beyond the bounds, gives no sheet and one line that says why.
#include "tests/sheet/SheetTestSupport.h"

#include <drowsel/screenhack.h>
#include "tests/TestSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// One row of the message table: the name that ends the test's name, the description text, and
// every line the build must write, in order; an empty log means the build must write nothing at
// all.
struct MessageCase {
    const char *name;
    const char *xml;  // the root's content, or a whole document when it starts with "<?xml" or "<d"
    const char *log;  // the exact lines, each ended by "\n"
};

// Some rows expect more than one line from a single fault. NumberWithoutType logs the missing type
// and then the unknown type "(null)", and MenuItemWithoutValue logs the argument fault before the
// null value. Every row here still yields a sheet, so these faults are reported and passed over
// rather than refused.
const MessageCase kCases[] = {
    {"RootNotScreensaver", "<drowsel name=\"t\" _label=\"T\"><_description>x</_description></drowsel>",
     "top level node is not <drowsel>\n"},
    {"RootWithoutLabel", "<?xml version=\"1.0\"?><screensaver name=\"t\"><_description>x</_description></screensaver>",
     "no _label in screensaver\n"},
    {"RootWithoutName", "<?xml version=\"1.0\"?><screensaver _label=\"T\"><_description>x</_description></screensaver>",
     "no name in \"T\"\n"},
    {"EmptyLabelReadsAsMissing", "<boolean _label=\"\" arg-set=\"-spin\"/>", "no _label in boolean\n"},
    {"WhitespaceBetweenElementsIsNoNode",
     "<boolean _label=\"A\" arg-set=\"-spin\"/> \n\t<boolean _label=\"B\" arg-set=\"-stitch\"/>", ""},
    {"WhitespaceInAMenuIsNoNode", "<select id=\"m\">\n  <option _label=\"A\" arg-set=\"-mode a\"/>\n</select>", ""},
    {"TextNode", "stray", "weird XML node kind: 7: stray\n"},
    {"CdataNode", "<![CDATA[x]]>", "weird XML node kind: 7: <![CDATA[x]]>\n"},
    {"ProcessingInstruction", "<?pi data?>", "weird XML node kind: 5: <?pi data?>\n"},
    {"CommentIsSilent", "<!-- nothing -->", ""},
    {"CommandIsSilent", "<command arg=\"-anything\"/>", ""},
    {"UnknownTag", "<slider/>", "unknown tag: slider\n"},
    {"UnknownAttribute", "<boolean _label=\"A\" arg-set=\"-spin\" colour=\"red\"/>",
     "unknown attribute \"colour\" in \"boolean\"\n"},
    {"BothSwitches", "<boolean _label=\"A\" arg-set=\"-spin\" arg-unset=\"-no-spin\"/>",
     "only one of arg-set and arg-unset may be used in \"A\"\n"},
    {"ArgSetIsNo", "<boolean _label=\"A\" arg-set=\"-no-spin\"/>",
     "arg-set should not be a \"no\" option in \"A\": -no-spin\n"},
    {"ArgUnsetIsNotNo", "<boolean _label=\"A\" arg-unset=\"-spin\"/>",
     "arg-unset should be a \"no\" option in \"A\": -spin\n"},
    {"StringWithoutLabel", "<string arg=\"-title %\"/>", "no _label in string\n"},
    {"FileWithoutLabel", "<file arg=\"-text-file %\"/>", "no _label in file\n"},
    {"NoArgsExpected", "<boolean _label=\"A\" arg-set=\"-spin 3\"/>", "expected no args to switch: \"-spin 3\"\n"},
    {"ArgsExpected", "<string _label=\"T\" arg=\"-title\"/>", "expected args to switch: \"-title\"\n"},
    {"NumberWithoutLow", "<number type=\"slider\" arg=\"-delay %\" _label=\"D\" high=\"10\" default=\"1\"/>",
     "no low in number\n"},
    {"NumberWithoutHigh", "<number type=\"slider\" arg=\"-delay %\" _label=\"D\" low=\"0\" default=\"1\"/>",
     "no high in number\n"},
    {"NumberWithoutDefault", "<number type=\"slider\" arg=\"-delay %\" _label=\"D\" low=\"0\" high=\"10\"/>",
     "no default in number\n"},
    {"NumberWithoutType", "<number arg=\"-delay %\" _label=\"D\" low=\"0\" high=\"10\" default=\"1\"/>",
     "no type in D\nunknown type \"(null)\" in \"D\"\n"},
    {"NumberOfUnknownType", "<number type=\"dial\" arg=\"-delay %\" _label=\"D\" low=\"0\" high=\"10\" default=\"1\"/>",
     "unknown type \"dial\" in \"D\"\n"},
    {"ConvertNotInvert",
     "<number type=\"slider\" convert=\"flip\" arg=\"-delay %\" _label=\"D\" low=\"0\" high=\"10\" default=\"1\"/>",
     "if provided, \"convert\" must be \"invert\" in D\n"},
    {"SpinButtonWithoutLabel", "<number type=\"spinbutton\" arg=\"-count %\" low=\"1\" high=\"9\" default=\"2\"/>",
     "no _label in spinbutton number\n"},
    {"SpinButtonExtras",
     "<number type=\"spinbutton\" arg=\"-count %\" _label=\"C\" _low-label=\"l\" _high-label=\"h\" convert=\"invert\" "
     "low=\"1\" high=\"9\" default=\"2\"/>",
     "low-label not allowed in spinbutton \"number\"\nhigh-label not allowed in spinbutton \"number\"\n"
     "convert not allowed in spinbutton \"number\"\n"},
    {"MenuWithoutItems", "<select id=\"m\"></select>", "no menu items in \"select\"\n"},
    {"MenuItemWithoutLabel", "<select id=\"m\"><option arg-set=\"-mode a\"/></select>", "no _label in option\n"},
    {"MenuItemWithoutValue", "<select id=\"m\"><option _label=\"A\" arg-set=\"-mode\"/></select>",
     "expected args to switch: \"-mode\"\nthis_val null for -mode\n"},
    {"MenuOfTwoResources",
     "<select id=\"m\"><option _label=\"A\" arg-set=\"-mode a\"/><option _label=\"B\" arg-set=\"-shape b\"/></select>",
     "multiple resources in menu: \"mode\" vs \"shape\" = \"b\"\n"},
    {"MenuOfTwoDefaults",
     "<select id=\"m\"><option _label=\"A\"/><option _label=\"B\"/><option _label=\"C\" arg-set=\"-mode c\"/></select>",
     "no arg-set in \"B\"\n"},
    {"MenuDefaultWithoutRegisteredValue",
     "<select id=\"m\"><option _label=\"Def\"/><option _label=\"B\" arg-set=\"-shape b\"/></select>",
     "no default value for resource \"shape\" in menu item \"Def\"\n"},
    {"MenuWithTextNode", "<select id=\"m\">x<option _label=\"A\" arg-set=\"-mode a\"/></select>",
     "weird XML node kind: 7: <select id=\"m\">x<option _label=\"A\" arg-set=\"-mode a\"/></select>\n"},
};

// Empty fixture that exists only so each MessageCase can reach the same test body through
// GetParam.
class SheetMessages : public testing::TestWithParam<MessageCase> {};

} // namespace

TEST_P(SheetMessages, LogsExactlyTheseLines)
{
    const MessageCase &c = GetParam();
    SheetEnv env;
    QString xml = QString::fromUtf8(c.xml);
    // A row that already carries its own root, an XML declaration or the "<drowsel" root of
    // RootNotScreensaver, goes in as written. Every other row is wrapped, so only the row's own
    // content can cause messages.
    if (!xml.startsWith("<?xml") && !xml.startsWith("<d"))
        xml = SheetEnv::wrap(xml);
    std::unique_ptr<DrowselConfigSheet> sheet;
    // The lambda assigns the sheet by reference, so the result outlives the capture. The returned
    // text is compared byte for byte with the row's lines, trailing newlines included.
    std::string log = TestSupport::stderrOf([&] { sheet = env.build(xml); });
    // Every message row still yields a sheet; only the exact log differs from row to row.
    EXPECT_TRUE(sheet);
    EXPECT_EQ(log, c.log);
}

// The fourth argument names each instantiated test after the row's name field, as in
// Descriptions/SheetMessages.LogsExactlyTheseLines/UnknownTag. gtest needs these names to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Descriptions, SheetMessages, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MessageCase> &info) { return std::string(info.param.name); });

TEST(SheetMessages, WhitespaceMakesNoLineAndNoControl)
{
    SheetEnv env;
    std::unique_ptr<DrowselConfigSheet> sheet;
    std::string log = TestSupport::stderrOf([&] {
        // A whole document is passed straight to build without wrap. The indentation, the newlines
        // and the comment therefore sit directly under the root, next to the two real elements.
        sheet = env.build("<screensaver name=\"t\" _label=\"T\">\n  <boolean _label=\"A\" arg-set=\"-spin\"/>\n"
                          "  <!-- a comment -->\n  <_description>x</_description>\n</screensaver>\n");
    });
    // ASSERT rather than EXPECT, because the last check dereferences the sheet.
    ASSERT_TRUE(sheet);
    EXPECT_EQ(log, "");
    // The checkbox and the description, nothing for the whitespace or the comment.
    EXPECT_EQ(sheet->controlsArea()->children.size(), 2u);
}

TEST(SheetMessages, UnreadableXmlIsReportedAndGivesNoSheet)
{
    SheetEnv env;
    std::unique_ptr<DrowselConfigSheet> sheet;
    // The boolean element is never closed, so the text cannot be parsed at all; unlike the message
    // rows, this leaves no sheet.
    std::string log = TestSupport::stderrOf([&] { sheet = env.build("<screensaver><boolean></screensaver>"); });
    EXPECT_FALSE(sheet);
    // rfind starting at position 0 can only match at the very beginning, so this checks that the
    // log starts with the prefix naming d1.xml in the environment's folder. The parser's own
    // detail after that prefix is left unchecked and is printed when the check fails.
    EXPECT_EQ(log.rfind("XML Error: " + (env.dir.path() + "/d1.xml: ").toStdString(), 0), 0u) << log;
    // An empty path is refused with its own single line and no sheet.
    log = TestSupport::stderrOf([&] { EXPECT_FALSE(DrowselConfigSheet::create("", SheetEnv::options(), env.controller.get())); });
    EXPECT_EQ(log, "can't URLify \"\"\n");
}

namespace {

// Unlike MessageCase, the body is always placed in a root by the test itself, and an empty log
// stands for the default missing-description line.
struct DefectCase {
    const char *name;
    const char *body; // inside the root, with a description added unless it has one
    const char *log;  // every line logged; the last is the failure
};

// A body ending in the "<_description" marker is not wrapped; it goes into a bare root with the
// marker cut off, so that row describes a saver with no description element. Rows with several
// lines show faults that are logged first and lead to the refusal on the last line, as the null
// switch does for a checkbox with neither arg-set nor arg-unset.
const DefectCase kDefects[] = {
    {"NoDescriptionLabel", "<boolean _label=\"A\" arg-set=\"-spin\"/><_description", ""},
    {"CheckboxWithoutSwitch", "<boolean _label=\"A\"/>",
     "neither arg-set nor arg-unset provided in \"A\"\ncmdline switch is null\nunable to convert (null)\n"},
    {"StringWithoutArg", "<string _label=\"T\"/>", "no arg in T\ncmdline switch is null\nunable to convert (null)\n"},
    {"SwitchMissingFromTheTable", "<boolean _label=\"A\" arg-set=\"-Spin\"/>", "\"-Spin\" not present in options\n"},
    {"SwitchMissingInsideAGroup", "<hgroup><vgroup><string _label=\"T\" arg=\"-colour %\"/></vgroup></hgroup>",
     "\"-colour %\" not present in options\n"},
    {"MenuWithoutSwitches", "<select id=\"m\"> <option _label=\"A\"/> </select>", "no switches in menu \"m\"\n"},
    {"MenuItemSwitchMissing", "<select id=\"m\"><option _label=\"A\" arg-set=\"-colour red\"/></select>",
     "\"-colour red\" not present in options\n"},
};

class SheetDefects : public testing::TestWithParam<DefectCase> {};

} // namespace

// The process goes on: no sheet, the lines logged, the last one handed to the caller; nothing pending.
TEST_P(SheetDefects, GiveNoSheetAndOneLineWhy)
{
    const DefectCase &c = GetParam();
    SheetEnv env;
    QString body = QString::fromUtf8(c.body);
    // chopped(13) removes exactly the 13 characters of "<_description". The result is the body
    // alone inside a root with name "t" and label "T", while every other body goes through wrap.
    QString xml = body.endsWith("<_description") ? "<screensaver name=\"t\" _label=\"T\">" + body.chopped(13) + "</screensaver>"
                                                 : SheetEnv::wrap(body);
    std::unique_ptr<DrowselConfigSheet> sheet;
    QString failure;
    std::string log = TestSupport::stderrOf([&] {
        // Unlike build, this call hands back its refusal text through the last pointer, so the
        // test can compare it with the log.
        sheet.reset(DrowselConfigSheet::createFromText(xml.toUtf8(), "t.xml", SheetEnv::options(), env.controller.get(),
                                                       nullptr, &failure));
    });
    EXPECT_FALSE(sheet);
    // An empty log field stands for the single default line, which is what NoDescriptionLabel
    // expects.
    std::string expected = *c.log ? c.log : "no _description in the preferences description\n";
    EXPECT_EQ(log, expected);
    // Drops the final newline and keeps the text after the last remaining one. For "no arg in
    // T\ncmdline switch is null\nunable to convert (null)\n" this gives "unable to convert
    // (null)", which the failure string must equal.
    QString last = QString::fromStdString(expected).chopped(1).section('\n', -1);
    EXPECT_EQ(failure, last);
    // A refused build must leave the controller with no changes waiting to be applied.
    EXPECT_FALSE(env.controller->hasUnappliedChanges());
}

INSTANTIATE_TEST_SUITE_P(Descriptions, SheetDefects, testing::ValuesIn(kDefects),
                         [](const testing::TestParamInfo<DefectCase> &info) { return std::string(info.param.name); });

TEST(SheetDefects, TextGroupNeedsTheBuiltInSwitches)
{
    // The option table ends with an all-null entry, and this one lists only -delay. The text
    // group's switch is therefore reported missing, and the log and the failure differ only by the
    // trailing newline.
    static const XrmOptionDescRec bare[] = {{"-delay", ".delay", XrmoptionSepArg, nullptr}, {nullptr, nullptr, 0, nullptr}};
    SheetEnv env;
    QString failure;
    std::string log = TestSupport::stderrOf([&] {
        EXPECT_FALSE(DrowselConfigSheet::createFromText(SheetEnv::wrap("<drowsel-text/>").toUtf8(), "t.xml", bare,
                                                        env.controller.get(), nullptr, &failure));
    });
    EXPECT_EQ(log, "\"-text-mode %\" not present in options\n");
    EXPECT_EQ(failure, "\"-text-mode %\" not present in options");
}

TEST(SheetDefects, OverlongSwitchIsOneLine)
{
    SheetEnv env;
    std::unique_ptr<DrowselConfigSheet> sheet;
    std::string log = TestSupport::stderrOf(
        [&] { sheet = env.build(SheetEnv::wrap("<string _label=\"T\" arg=\"-title " + QString(260, 'x') + "\"/>")); });
    EXPECT_FALSE(sheet);
    EXPECT_EQ(log.rfind("unable to convert -title xxx", 0), 0u) << log;
    // Exactly one newline in the whole log: the report is neither split nor repeated.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
}

// Size, nesting and attribute length are bounded: at the bound the sheet is built, one past it the
// description is refused in one line before any control is made.
TEST(SheetBounds, RefusedOnePastEachBound)
{
    // The expected refusals name 32, 1024 and 262144, so these checks pass only while kMaxDepth,
    // kMaxAttributeBytes and kMaxBytes hold those values.
    const int depth = DrowselConfigSheet::kMaxDepth;
    auto nested = [](int groups) { return QString("<vgroup>").repeated(groups) + QString("</vgroup>").repeated(groups); };
    auto label = [](qsizetype bytes) { return "<boolean _label=\"" + QString(bytes, 'L') + "\" arg-set=\"-spin\"/>"; };
    auto padded = [](qsizetype total) { // a comment fills the description up to `total` bytes
        QString xml = SheetEnv::wrap("<!---->");
        // Worked sizes: the wrapped empty comment "<!---->" is 7 characters, and the replacement
        // adds 4 + (total - xml.size()) + 3. The result is exactly total characters, and these are
        // bytes because all of them are ASCII.
        return xml.replace("<!---->", "<!--" + QString(total - xml.size(), 'x') + "-->");
    };
    struct Case {
        QString xml;
        const char *refusal; // null: built
    } cases[] = {
        {SheetEnv::wrap(nested(depth - 1)), nullptr}, // the root and its groups: `depth` elements deep
        {SheetEnv::wrap(nested(depth)), "elements nested deeper than 32"},
        {SheetEnv::wrap(nested(10000)), "elements nested deeper than 32"},
        {SheetEnv::wrap(label(DrowselConfigSheet::kMaxAttributeBytes)), nullptr},
        {SheetEnv::wrap(label(DrowselConfigSheet::kMaxAttributeBytes + 1)),
         "attribute \"_label\" of <boolean> longer than 1024 bytes"},
        {padded(DrowselConfigSheet::kMaxBytes), nullptr},
        {padded(DrowselConfigSheet::kMaxBytes + 1), "larger than 262144 bytes"},
    };
    for (const Case &c : cases) {
        SheetEnv env;
        std::unique_ptr<DrowselConfigSheet> sheet;
        QString failure;
        std::string log = TestSupport::stderrOf([&] {
            sheet.reset(DrowselConfigSheet::createFromText(c.xml.toUtf8(), "big.xml", SheetEnv::options(),
                                                           env.controller.get(), nullptr, &failure));
        });
        // For a case that should build, the log is printed only if no sheet came back.
        if (!c.refusal) {
            EXPECT_TRUE(sheet) << log;
            continue;
        }
        EXPECT_FALSE(sheet) << c.refusal;
        // Every refusal is one line: the failure is prefixed with the file name given to
        // createFromText, and the log is that same string plus a newline, with nothing before it.
        EXPECT_EQ(failure, QString("XML Error: big.xml: ") + c.refusal);
        EXPECT_EQ(log, failure.toStdString() + "\n");
    }
}

// A file far larger than the bound is refused from its first bytes past it.
TEST(SheetBounds, HugeFileIsRefusedUnread)
{
    SheetEnv env;
    // The root's _label alone is 8 MiB, far over both the attribute bound and the size bound. The
    // expected failure is the size one, so the size is judged first.
    QString path = env.dir.path() + "/huge.xml";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<screensaver name=\"t\" _label=\"");
    f.write(QByteArray(8 * 1024 * 1024, 'x'));
    f.write("\"><_description>x</_description></screensaver>");
    f.close();
    QString failure;
    std::string log = TestSupport::stderrOf([&] {
        EXPECT_FALSE(DrowselConfigSheet::create(path, SheetEnv::options(), env.controller.get(), nullptr, &failure));
    });
    // The failure names the full path passed to create, not only the file name.
    EXPECT_EQ(failure, "XML Error: " + path + ": larger than 262144 bytes");
    EXPECT_EQ(log, failure.toStdString() + "\n");
}
