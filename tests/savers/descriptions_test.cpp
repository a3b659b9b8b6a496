// Every saver built ships a description whose switches are all in the saver's merged switch table, and
// its view builds a preferences sheet from it.
#include <drowsel/screenhack.h>
#include "platform/Bundle.h"
#include "platform/ScreenSaverView.h"
#include "tests/TestSupport.h"

#include <QDir>
#include <QFile>

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

// The switch words an element and its descendants name ("-delay %" names "-delay").
void switchesOf(const pugi::xml_node &node, std::set<std::string> &out)
{
    // "-delay %" gives "-delay". A value with no whitespace, such as "-no-stitch", stays whole
    // because find_first_of returns npos.
    for (const char *attr : {"arg", "arg-set", "arg-unset"}) {
        std::string v = node.attribute(attr).value();
        if (!v.empty())
            out.insert(v.substr(0, v.find_first_of(" \t\r\n")));
    }
    // Switches are collected from every descendant, however deep.
    for (pugi::xml_node child : node.children())
        switchesOf(child, out);
}

} // namespace

TEST(SaverDescriptions, EverySwitchNamedIsInTheSaversTable)
{
    QDir savers(QStringLiteral(DROWSEL_SAVER_DIR));
    // Each *.saver directory is one bundle; with none found the test fails rather than passing
    // empty.
    QStringList bundles = savers.entryList({"*.saver"}, QDir::Dirs);
    ASSERT_FALSE(bundles.isEmpty());
    for (const QString &dir : bundles) {
        QString path = savers.filePath(dir);
        auto bundle = Bundle::open(path);
        ASSERT_TRUE(bundle) << path.toStdString();
        // A view merges the built-in switches into its copy of the table.
        auto view = TestSupport::makeView(path);
        ASSERT_TRUE(view);
        QString lower = bundle->name().toLower();
        // The symbol name is the lowercased bundle name plus a suffix, e.g. Patchwork gives
        // patchwork_drowsel_function_table. The test only asserts that it exists; the switches
        // compared come from the view.
        auto *table = static_cast<drowsel_function_table *>(
            bundle->dataPointerForName(lower + "_drowsel_function_table"));
        ASSERT_TRUE(table) << path.toStdString();
        // The description is <lowercased name>.xml in the bundle's resources.
        QString xml = bundle->resourcePath() + "/" + bundle->name().toLower() + ".xml";
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(xml.toLocal8Bit().constData())) << xml.toStdString() << " is missing or broken";
        std::set<std::string> named;
        switchesOf(doc.document_element(), named);
        EXPECT_FALSE(named.empty()) << xml.toStdString();
        std::set<std::string> known;
        // The array ends at an entry whose option is null. A null array gives an empty set, so
        // every named switch fails.
        for (const XrmOptionDescRec *o = view->commandLineSwitches(); o && o->option; ++o)
            known.insert(o->option);
        for (const std::string &s : named)
            EXPECT_TRUE(known.count(s)) << xml.toStdString() << " names " << s << ", which "
                                         << bundle->name().toStdString() << " does not have";
        // The test owns the returned sheet and frees it at the end of each iteration.
        std::unique_ptr<QWidget> sheet(view->configureSheet());
        EXPECT_TRUE(sheet) << path.toStdString();
    }
}

TEST(SaverDescriptions, PatchworkOffersAllOfItsSwitches)
{
    auto bundle = Bundle::open(TestSupport::saverPath("Patchwork"));
    ASSERT_TRUE(bundle);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((bundle->resourcePath() + "/patchwork.xml").toLocal8Bit().constData()));
    std::set<std::string> named;
    switchesOf(doc.document_element(), named);
    for (const char *sw : {"-delay", "-count", "-ncolors"})
        EXPECT_TRUE(named.count(sw)) << sw;
    // Stitching may be offered by either its on or its off switch.
    EXPECT_TRUE(named.count("-stitch") || named.count("-no-stitch"));
}
