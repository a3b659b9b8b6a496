// What the sheet says about faulty descriptions: one exact line per fault, and a stop where the
// description does not match the saver's switches.
#include "tests/sheet/SheetTestSupport.h"

#include <drowsel/screenhack.h>
#include "tests/TestSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct MessageCase {
    const char *name;
    const char *xml;  // the root's content, or a whole document when it starts with "<?xml" or "<d"
    const char *log;  // the exact lines, each ended by "\n"
};

const MessageCase kCases[] = {
    {"RootNotScreensaver", "<drowsel name=\"t\" _label=\"T\"><_description>x</_description></drowsel>",
     "top level node is not <drowsel>\n"},
    {"RootWithoutLabel", "<?xml version=\"1.0\"?><screensaver name=\"t\"><_description>x</_description></screensaver>",
     "no _label in screensaver\n"},
    {"RootWithoutName", "<?xml version=\"1.0\"?><screensaver _label=\"T\"><_description>x</_description></screensaver>",
     "no name in \"T\"\n"},
    {"EmptyLabelReadsAsMissing", "<boolean _label=\"\" arg-set=\"-spin\"/>", "no _label in boolean\n"},
    {"WhitespaceNode", "<boolean _label=\"A\" arg-set=\"-spin\"/> <boolean _label=\"B\" arg-set=\"-stitch\"/>",
     "weird XML node kind: 7:  \n"},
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

class SheetMessages : public testing::TestWithParam<MessageCase> {};

} // namespace

TEST_P(SheetMessages, LogsExactlyTheseLines)
{
    const MessageCase &c = GetParam();
    SheetEnv env;
    QString xml = QString::fromUtf8(c.xml);
    if (!xml.startsWith("<?xml") && !xml.startsWith("<d"))
        xml = SheetEnv::wrap(xml);
    std::unique_ptr<DrowselConfigSheet> sheet;
    std::string log = TestSupport::stderrOf([&] { sheet = env.build(xml); });
    EXPECT_TRUE(sheet);
    EXPECT_EQ(log, c.log);
}

INSTANTIATE_TEST_SUITE_P(Descriptions, SheetMessages, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MessageCase> &info) { return std::string(info.param.name); });

TEST(SheetMessages, EachWhitespaceNodeIsOneLineAndNoControl)
{
    SheetEnv env;
    std::unique_ptr<DrowselConfigSheet> sheet;
    std::string log = TestSupport::stderrOf([&] {
        sheet = env.build("<screensaver name=\"t\" _label=\"T\">\n  <boolean _label=\"A\" arg-set=\"-spin\"/>\n"
                          "  <!-- a comment -->\n  <_description>x</_description>\n</screensaver>\n");
    });
    ASSERT_TRUE(sheet);
    EXPECT_EQ(log, "weird XML node kind: 7: \n  \nweird XML node kind: 7: \n  \nweird XML node kind: 7: \n  \n"
                   "weird XML node kind: 7: \n");
    // The checkbox and the description, nothing for the whitespace or the comment.
    EXPECT_EQ(sheet->controlsArea()->children.size(), 2u);
}

TEST(SheetMessages, UnreadableXmlIsReportedAndGivesNoSheet)
{
    SheetEnv env;
    std::unique_ptr<DrowselConfigSheet> sheet;
    std::string log = TestSupport::stderrOf([&] { sheet = env.build("<screensaver><boolean></screensaver>"); });
    EXPECT_FALSE(sheet);
    EXPECT_EQ(log.rfind("XML Error: " + (env.dir.path() + "/d1.xml: ").toStdString(), 0), 0u) << log;
    log = TestSupport::stderrOf([&] { EXPECT_FALSE(DrowselConfigSheet::create("", SheetEnv::options(), env.controller.get())); });
    EXPECT_EQ(log, "can't URLify \"\"\n");
}

using SheetFatal = testing::Test;

TEST(SheetFatal, DescriptionWithoutDescriptionLabelStops)
{
    EXPECT_DEATH(
        {
            SheetEnv env;
            env.build("<screensaver name=\"t\" _label=\"T\"><boolean _label=\"A\" arg-set=\"-spin\"/></screensaver>");
        },
        "no _description");
}

TEST(SheetFatal, CheckboxWithoutSwitchStops)
{
    EXPECT_DEATH(
        {
            SheetEnv env;
            env.build(SheetEnv::wrap("<boolean _label=\"A\"/>"));
        },
        "neither arg-set nor arg-unset provided in \"A\"\ncmdline switch is null\nunable to convert \\(null\\)");
}

TEST(SheetFatal, StringWithoutArgStops)
{
    EXPECT_DEATH(
        {
            SheetEnv env;
            env.build(SheetEnv::wrap("<string _label=\"T\"/>"));
        },
        "no arg in T\ncmdline switch is null\nunable to convert");
}

TEST(SheetFatal, SwitchMissingFromTheTableStops)
{
    EXPECT_DEATH(
        {
            SheetEnv env;
            env.build(SheetEnv::wrap("<boolean _label=\"A\" arg-set=\"-Spin\"/>"));
        },
        "\"-Spin\" not present in options");
}

TEST(SheetFatal, OverlongSwitchStops)
{
    EXPECT_DEATH(
        {
            SheetEnv env;
            env.build(SheetEnv::wrap("<string _label=\"T\" arg=\"-title " + QString(260, 'x') + "\"/>"));
        },
        "unable to convert -title xxx");
}

TEST(SheetFatal, MenuWithoutSwitchesStops)
{
    EXPECT_DEATH(
        {
            SheetEnv env;
            env.build(SheetEnv::wrap("<select id=\"m\"> <option _label=\"A\"/> </select>"));
        },
        "weird XML node kind: 7: .*\nweird XML node kind: 7: .*\nno switches in menu \"m\"");
}

TEST(SheetFatal, TextGroupNeedsTheBuiltInSwitches)
{
    static const XrmOptionDescRec bare[] = {{"-delay", ".delay", XrmoptionSepArg, nullptr}, {nullptr, nullptr, 0, nullptr}};
    EXPECT_DEATH(
        {
            SheetEnv env;
            QString path = env.dir.path() + "/t.xml";
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(SheetEnv::wrap("<drowsel-text/>").toUtf8());
            f.close();
            DrowselConfigSheet::create(path, bare, env.controller.get());
        },
        "\"-text-mode %\" not present in options");
}
