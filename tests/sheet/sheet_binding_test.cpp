// Controls bound to the saver's preferences: edits are held until OK writes them, typed, to the
// preferences file (read back by another process); Cancel and Reset to Defaults.
#include "tests/sheet/SheetTestSupport.h"

#include "sheet/InvertedSlider.h"
#include "sheet/SheetControls.h"
#include "tests/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The binding tests share these five controls, looked up by the resources "spin", "speed",
// "delay", "mode" and "title". "delay" has convert="invert", so its thumb runs opposite to its
// value. The "Slow" item has no arg-set, so it stands for the registered default. The title has no
// default here: its starting text comes from SheetEnv.
const char *const kControls =
    "<boolean _label=\"Spin\" arg-set=\"-spin\"/>"
    "<number type=\"slider\" arg=\"-speed %\" _label=\"Speed\" low=\"0.0\" high=\"1.0\" default=\"0.5\"/>"
    "<number type=\"slider\" arg=\"-delay %\" _label=\"Delay\" low=\"0\" high=\"100000\" default=\"40000\" convert=\"invert\"/>"
    "<select id=\"mode\"><item _label=\"Slow\"/><item _label=\"Fast\" arg-set=\"-fast\"/>"
    "<item _label=\"Medium\" arg-set=\"-mode medium\"/></select>"
    "<string _label=\"Title:\" arg=\"-title %\"/>";

// Takes the first control registered for the resource and casts it to T. The result is null when
// nothing is registered or the first control is another type, so tests ASSERT on it before they
// use it.
template <typename T>
T *control(DrowselConfigSheet &sheet, const char *resource)
{
    auto list = sheet.controlsForResource(QString::fromLatin1(resource));
    return list.empty() ? nullptr : dynamic_cast<T *>(list.front());
}

// Returns "(none)" when the file cannot be opened. A preferences file that was never written
// therefore compares unequal to any content it could have, even an empty one.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

// The saved values of a domain as a fresh process reads them: "key=type:value" lines.
QString readInAnotherProcess(const QString &domain)
{
    // Reruns this same test binary, limited by the filter to the helper test
    // PrintsADomainForAnotherProcess. The domain is passed in the environment, so the values are
    // read by a fresh process and not from this process's memory.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DROWSEL_PRINT_DOMAIN", domain);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SheetBinding.PrintsADomainForAnotherProcess"});
    // Waits at most 30 seconds; if the child has not finished by then, only the output it has
    // written so far is parsed.
    p.waitForFinished(30000);
    QString out;
    // gtest prints its own lines as well, so only lines that begin with "value " are kept, and
    // those six characters are dropped. For example, "value spin=bool:true" becomes
    // "spin=bool:true\n".
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith("value "))
            out += line.mid(6) + "\n";
    return out;
}

// Moves every control in kControls away from its starting value, so that each written key differs
// from its default.
void changeEveryControl(DrowselConfigSheet &sheet)
{
    control<QCheckBox>(sheet, "spin")->click();
    // Gives 0.25 once written, as the OK test expects.
    control<SheetSlider>(sheet, "speed")->setValue(250);        // a quarter of the way
    control<SheetSlider>(sheet, "delay")->setThumbValue(25000); // inverted: 75000
    // One step down from "Slow" selects "Fast", which is stored as "fast".
    QTest::keyClick(control<QComboBox>(sheet, "mode"), Qt::Key_Down);
    QLineEdit *title = control<QLineEdit>(sheet, "title");
    // Selecting first makes the typed text replace "Hello" instead of adding to it.
    title->selectAll();
    QTest::keyClicks(title, "Quilt");
}

} // namespace

// Runs only as the child of readInAnotherProcess; in a normal run the variable is empty and the
// test is skipped.
TEST(SheetBinding, PrintsADomainForAnotherProcess)
{
    QByteArray domain = qgetenv("DROWSEL_PRINT_DOMAIN");
    if (domain.isEmpty())
        GTEST_SKIP() << "helper of the round-trip test";
    UserDefaults &d = UserDefaults::forDomain(QString::fromUtf8(domain));
    for (const char *key : {"spin", "speed", "delay", "mode", "title"}) {
        // For each key, prints the stored value's type name, or "none" with empty text when the
        // key has no stored value.
        QVariant v = d.persistentObjectForKey(key);
        printf("value %s=%s:%s\n", key, v.isValid() ? v.typeName() : "none", qPrintable(v.toString()));
    }
}

TEST(SheetBinding, ControlsShowTheCurrentValues)
{
    // Only "delay" is stored before the sheet is built; the other controls start from registered
    // defaults.
    SheetEnv env;
    env.defaults->setObject("delay", qlonglong(10000));
    auto sheet = env.build(SheetEnv::wrap(kControls));
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(control<QCheckBox>(*sheet, "spin")->isChecked());
    EXPECT_DOUBLE_EQ(control<SheetSlider>(*sheet, "speed")->doubleValue(), 0.5);
    // Inverted: the value 10000 puts the thumb at 90000.
    EXPECT_DOUBLE_EQ(control<SheetSlider>(*sheet, "delay")->doubleValue(), 10000);
    // The thumb is the mirror within 0..100000: 0 + 100000 - 10000 = 90000.
    EXPECT_DOUBLE_EQ(control<SheetSlider>(*sheet, "delay")->thumbValue(), 90000);
    EXPECT_EQ(control<QComboBox>(*sheet, "mode")->currentText(), "Slow");
    EXPECT_EQ(control<QLineEdit>(*sheet, "title")->text(), "Hello");
}

TEST(SheetBinding, OkWritesTypedValuesThatAnotherProcessReads)
{
    SheetEnv env;
    auto sheet = env.build(SheetEnv::wrap(kControls));
    ASSERT_TRUE(sheet);
    // The edits must not reach the file before OK.
    changeEveryControl(*sheet);
    // Held until OK.
    EXPECT_EQ(fileBytes(env.defaults->filePath()), "(none)");
    sheet->okClicked();
    EXPECT_EQ(sheet->result(), 1);
    // Each value must keep its type: bool for the checkbox, double for the 0.0..1.0 slider,
    // qlonglong for the integer-range slider, and QString for the menu and text field.
    EXPECT_EQ(readInAnotherProcess(env.domain),
              "spin=bool:true\nspeed=double:0.25\ndelay=qlonglong:75000\nmode=QString:fast\ntitle=QString:Quilt\n");
}

TEST(SheetBinding, CancelAfterAChangeLeavesTheFileAlone)
{
    SheetEnv env;
    env.defaults->setObject("title", "Saved");
    // This snapshot is taken before the sheet exists; after Cancel the file must match it byte for
    // byte.
    QByteArray before = fileBytes(env.defaults->filePath());
    auto sheet = env.build(SheetEnv::wrap(kControls));
    ASSERT_TRUE(sheet);
    changeEveryControl(*sheet);
    sheet->cancelClicked();
    EXPECT_EQ(sheet->result(), 0);
    EXPECT_EQ(fileBytes(env.defaults->filePath()), before);
    // After Cancel, the controller also goes back to the stored value, not just the file.
    EXPECT_EQ(env.controller->value("title"), "Saved");
    // The controls show the kept values again.
    EXPECT_EQ(control<QLineEdit>(*sheet, "title")->text(), "Saved");
    EXPECT_FALSE(control<QCheckBox>(*sheet, "spin")->isChecked());
}

TEST(SheetBinding, ResetToDefaultsTakesEffectOnlyWithOk)
{
    SheetEnv env;
    env.defaults->setObjects({{"spin", true}, {"delay", qlonglong(5)}, {"title", "Mine"}});
    QByteArray saved = fileBytes(env.defaults->filePath());
    {
        // The inner scope destroys this first sheet before the second is built from the same
        // environment.
        auto sheet = env.build(SheetEnv::wrap(kControls));
        sheet->resetClicked();
        EXPECT_TRUE(sheet->isVisible() || !sheet->result());
        EXPECT_EQ(control<QLineEdit>(*sheet, "title")->text(), "Hello");
        sheet->cancelClicked();
        // Reset followed by Cancel leaves the stored values untouched.
        EXPECT_EQ(fileBytes(env.defaults->filePath()), saved);
    }
    auto sheet = env.build(SheetEnv::wrap(kControls));
    // The second sheet still shows the stored "Mine", which proves the first Reset was dropped.
    EXPECT_EQ(control<QLineEdit>(*sheet, "title")->text(), "Mine");
    sheet->resetClicked();
    EXPECT_FALSE(control<QCheckBox>(*sheet, "spin")->isChecked());
    sheet->okClicked();
    // The saved values give way to the registered defaults, in this process and in another.
    EXPECT_EQ(env.defaults->objectForKey("spin"), false);
    EXPECT_EQ(env.defaults->objectForKey("delay"), qlonglong(40000));
    EXPECT_EQ(env.defaults->objectForKey("title"), "Hello");
    EXPECT_EQ(readInAnotherProcess(env.domain),
              "spin=none:\nspeed=none:\ndelay=none:\nmode=none:\ntitle=none:\n");
}

TEST(SheetBinding, NoSwitchCheckboxIsTickedWhenTheResourceIsTrue)
{
    SheetEnv env;
    // The drowsel-image element builds its own controls, one of which is bound to
    // "grabDesktopImages".
    auto sheet = env.build(SheetEnv::wrap("<drowsel-image/>"));
    ASSERT_TRUE(sheet);
    QCheckBox *grab = control<QCheckBox>(*sheet, "grabDesktopImages");
    ASSERT_TRUE(grab);
    EXPECT_TRUE(grab->isChecked());
    grab->click();
    // One click unticks the box and writes false to the controller at once.
    EXPECT_EQ(env.controller->value("grabDesktopImages"), false);
}

TEST(SheetBinding, ShellCommandRowStoresFour)
{
    SheetEnv env;
    auto sheet = env.build(SheetEnv::wrap("<drowsel-text/>"));
    ASSERT_TRUE(sheet);
    QWidget *matrix = control<QWidget>(*sheet, "textMode");
    ASSERT_TRUE(matrix);
    // The five buttons of the textMode list, found in widget order.
    QList<QAbstractButton *> rows = matrix->findChildren<QAbstractButton *>();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_TRUE(rows[0]->isChecked()); // "date" is not a row number: the first row
    EXPECT_EQ(rows[4]->text(), "Shell Cmd");
    rows[4]->click();
    // The shell row writes its index, 4, as a qlonglong.
    EXPECT_EQ(env.controller->value("textMode"), qlonglong(4));
    // Each of the four text sources has exactly one field registered.
    for (const char *key : {"textLiteral", "textFile", "textURL", "textProgram"})
        EXPECT_EQ(sheet->controlsForResource(key).size(), 1u) << key;
}

TEST(SheetBinding, ChosenFileInTheHomeFolderIsWrittenWithTilde)
{
    SheetEnv env;
    auto sheet = env.build(SheetEnv::wrap("<drowsel-image/>"));
    QLineEdit *field = control<QLineEdit>(*sheet, "imageDirectory");
    ASSERT_TRUE(field);
    EXPECT_FALSE(field->isReadOnly());
    // A path under the home folder is written with a leading "~", both in the field and in the
    // controller.
    sheet->takeChosenPath(field, QDir::homePath() + "/Pictures/Holidays");
    EXPECT_EQ(field->text(), "~/Pictures/Holidays");
    EXPECT_EQ(env.controller->value("imageDirectory"), "~/Pictures/Holidays");
    // A path outside the home folder is stored unchanged.
    sheet->takeChosenPath(field, "/srv/pictures");
    EXPECT_EQ(env.controller->value("imageDirectory"), "/srv/pictures");
}

TEST(SheetBinding, OkFinishesTheEditInProgress)
{
    SheetEnv env;
    auto sheet = env.build(SheetEnv::wrap(
        "<number type=\"spinbutton\" arg=\"-count %\" _label=\"Count\" low=\"1\" high=\"40\" default=\"8\"/>"));
    QLineEdit *field = control<QLineEdit>(*sheet, "count");
    ASSERT_TRUE(field);
    // The focused field holds typed text that was never committed; okClicked must commit it before
    // writing, or 8 would be saved.
    field->setFocus();
    field->setText("12");
    sheet->okClicked();
    EXPECT_EQ(env.defaults->persistentObjectForKey("count"), qlonglong(12));
}

TEST(SheetBinding, ChooserStartsInTheFieldsPathOrTheHomeFolder)
{
    // An empty path starts a picture chooser (true) in the home folder's Pictures and any other
    // chooser in the home folder. A non-empty path is returned as given, "~" included.
    EXPECT_EQ(chooser_start_location("", true), QDir::homePath() + "/Pictures");
    EXPECT_EQ(chooser_start_location("", false), QDir::homePath());
    EXPECT_EQ(chooser_start_location("~/Quilts", true), "~/Quilts");
}

// A picture chooser's path cannot be typed, so it has a button that clears it; its panel offers the
// picture formats first, then any file.
TEST(SheetBinding, PictureChooserClearsAndOffersPictures)
{
    SheetEnv env;
    auto sheet = env.build(SheetEnv::wrap("<file _label=\"Picture:\" arg=\"-text-file %\"/>"));
    ASSERT_TRUE(sheet);
    QLineEdit *field = control<QLineEdit>(*sheet, "textFile");
    auto *clear = sheet->findChild<QPushButton *>("clearChosenPath");
    ASSERT_TRUE(field && clear);
    // A long path is shortened at its head, whole letters only, and kept whole for the panel.
    QString path = "/srv/" + QString("pictures/").repeated(12) + "quilt.png";
    sheet->takeChosenPath(field, path);
    // 0x2026 is the horizontal ellipsis; it replaces the head of the path, and the file name stays
    // visible.
    EXPECT_TRUE(field->text().startsWith(QChar(0x2026)) && field->text().endsWith("/quilt.png")) << field->text().toStdString();
    EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()), field->width());
    // The field's left text margin is positive.
    EXPECT_GT(field->textMargins().left(), 0);
    // shown_path gives back the full path even though the field displays a shortened one.
    EXPECT_EQ(shown_path(field), path);
    EXPECT_EQ(env.controller->value("textFile"), path);
    // Clearing empties both the field and the controller value.
    clear->click();
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(env.controller->value("textFile"), "");
    QPushButton *choose = nullptr;
    for (QPushButton *b : sheet->findChildren<QPushButton *>())
        if (b->text() == "Choose...")
            choose = b;
    ASSERT_TRUE(choose);
    // The chooser's name filters are kept as a property on the Choose button. The picture formats
    // come first and "All Files (*)" second.
    QStringList filters = choose->property("drowselNameFilters").toStringList();
    ASSERT_EQ(filters.size(), 2);
    for (const char *pattern : {"*.png", "*.jpg", "*.bmp"})
        EXPECT_TRUE(filters[0].contains(pattern)) << filters[0].toStdString();
    EXPECT_EQ(filters[1], "All Files (*)");

    // A folder field can be erased by hand: no button for that.
    auto folders = env.build(SheetEnv::wrap("<drowsel-image/>"));
    // The folder field of drowsel-image has no clear button.
    EXPECT_FALSE(folders->findChild<QPushButton *>("clearChosenPath"));
}
