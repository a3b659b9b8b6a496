// The controls' own rules: slider ticks, the inverted slider's mirror, spin-button steps and digits,
// menu values, and the switch-to-resource mapping.
#include "tests/sheet/SheetTestSupport.h"

#include "sheet/InvertedSlider.h"
#include "sheet/SheetControls.h"
#include "tests/TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace {

// A spin button registers two controls for one resource, the field at index 0 and the stepper at
// index 1, so this lookup takes an index. It returns null when the index is past the end.
template <typename T>
T *control(DrowselConfigSheet &sheet, const char *resource, size_t index = 0)
{
    auto list = sheet.controlsForResource(QString::fromLatin1(resource));
    return list.size() <= index ? nullptr : dynamic_cast<T *>(list[index]);
}

// The low and high attribute text, the expected tick count, and whether the thumb snaps to ticks.
struct TickCase {
    const char *low, *high;
    int ticks;
    bool stops;
};

} // namespace

TEST(SheetControls, SliderTicks)
{
    // In these cases, integer ranges of at most 20 steps get one tick per integer and stop on them
    // (1..10 gives 10 ticks, 0..20 gives 21). Larger or fractional ranges get 21 ticks and move
    // freely.
    const TickCase cases[] = {{"1", "10", 10, true}, {"0", "100", 21, false}, {"0.0", "1.0", 21, false},
                              {"0", "20", 21, true}, {"0", "5", 6, true},     {"2", "255", 21, false}};
    for (const TickCase &c : cases) {
        SheetEnv env;
        auto sheet = env.build(SheetEnv::wrap(QString("<number type=\"slider\" arg=\"-speed %\" low=\"%1\" high=\"%2\" "
                                                      "default=\"1\"/>")
                                                  .arg(c.low, c.high)));
        SheetSlider *s = control<SheetSlider>(*sheet, "speed");
        ASSERT_TRUE(s);
        EXPECT_EQ(s->tickCount(), c.ticks) << c.low << ".." << c.high;
        EXPECT_EQ(s->stopsOnTicks(), c.stops) << c.low << ".." << c.high;
    }
}

TEST(InvertedSlider, MirrorsEveryReadAndWrite)
{
    // A 0..100 range; the thumb shows low + high - value.
    InvertedSlider s(0, 100, false);
    s.setDoubleValue(25);
    EXPECT_DOUBLE_EQ(s.thumbValue(), 75);
    EXPECT_DOUBLE_EQ(s.doubleValue(), 25);
    // Text is written with six decimals, as with "%f".
    EXPECT_EQ(s.stringValue(), "25.000000");
    EXPECT_EQ(s.objectValue().toDouble(), 25);
    s.setThumbValue(10);
    EXPECT_DOUBLE_EQ(s.doubleValue(), 90);
    // Its own inverse; the bounds swap ends.
    EXPECT_DOUBLE_EQ(s.transformValue(s.transformValue(37)), 37);
    s.setDoubleValue(0);
    EXPECT_DOUBLE_EQ(s.thumbValue(), 100);
    s.setDoubleValue(100);
    EXPECT_DOUBLE_EQ(s.thumbValue(), 0);

    InvertedSlider small(1, 5, false);
    small.setIntValue(2);
    EXPECT_EQ(small.intValue(), 2);
    // In 1..5 the mirror of 2 is 1 + 5 - 2 = 4.
    EXPECT_DOUBLE_EQ(small.thumbValue(), 4);

    // Text that does not start with a number reads as 0: the thumb goes to the maximum end.
    s.setStringValue("fast");
    // "fast" reads as 0, whose mirror in 0..100 is 100.
    EXPECT_DOUBLE_EQ(s.thumbValue(), 100);
    s.setStringValue("40 or so");
    // Only the leading number of the text is taken.
    EXPECT_DOUBLE_EQ(s.doubleValue(), 40);
    s.setObjectValue(QVariant(qlonglong(30)));
    // A qlonglong object is read as a number: 100 - 30 = 70.
    EXPECT_DOUBLE_EQ(s.thumbValue(), 70);
}

// The value is kept as set, not as the nearest thumb position; a move of the thumb gives the position's.
TEST(InvertedSlider, KeepsFractionsWhateverTheRange)
{
    struct Case {
        double low, high, value;
        const char *text;
    } cases[] = {{-10, 0, -2.5, "-2.500000"}, {0, 100, 33.25, "33.250000"}, {1, 5, 2.5, "2.500000"}, {0, 1, 0.25, "0.250000"}};
    // The inverted and plain sliders must agree, so the mirroring adds no rounding.
    for (const Case &c : cases) {
        InvertedSlider inverted(c.low, c.high, false);
        SheetSlider plain(c.low, c.high, false);
        for (SheetSlider *s : {static_cast<SheetSlider *>(&inverted), &plain}) {
            s->setDoubleValue(c.value);
            EXPECT_DOUBLE_EQ(s->doubleValue(), c.value) << c.low << ".." << c.high;
            EXPECT_EQ(s->stringValue(), c.text) << c.low << ".." << c.high;
        }
    }
    InvertedSlider s(-10, 0, false);
    s.setDoubleValue(-2.5);
    s.setValue(4); // the user moves the thumb four stops from the left end
    // Range -10..0 has 11 ticks and stops on them, so four stops from the left is the thumb value
    // -6. Its mirror is -10 + 0 - (-6) = -4, and the -2.5 set before is gone.
    EXPECT_DOUBLE_EQ(s.doubleValue(), -4);
}

TEST(InvertedSlider, ObjectWithoutANumberIsAnInternalFault)
{
    // A QSize has no number, so setObjectValue aborts. The message names the method, the source
    // file and the variant's type.
    EXPECT_DEATH(
        {
            InvertedSlider s(0, 100, false);
            s.setObjectValue(QVariant(QSize(1, 2)));
        },
        "Assertion failure in setObjectValue, sheet/InvertedSlider.cpp: argument QSize to "
        "setObjectValue: does not respond to doubleValue");
}

TEST(SheetControls, SpinButtonStepsAndDigits)
{
    struct Case {
        const char *low, *high;
        double step;
        const char *shown;
    } cases[] = {{"0", "0.5", 0.05, "0.25"}, {"1", "10", 1, "3"}, {"0", "1000", 10, "3"}, {"0.5", "4", 1, "3.0"}};
    for (const Case &c : cases) {
        SheetEnv env;
        // The first case stores 0.25 and the others store 3.0, matching each case's shown text.
        env.defaults->setObject("speed", c.shown == std::string("0.25") ? 0.25 : 3.0);
        auto sheet = env.build(SheetEnv::wrap(QString("<number type=\"spinbutton\" arg=\"-speed %\" _label=\"S\" "
                                                      "low=\"%1\" high=\"%2\" default=\"1\"/>")
                                                  .arg(c.low, c.high)));
        Stepper *stepper = control<Stepper>(*sheet, "speed", 1);
        QLineEdit *field = control<QLineEdit>(*sheet, "speed", 0);
        ASSERT_TRUE(stepper && field) << c.low << ".." << c.high;
        EXPECT_DOUBLE_EQ(stepper->increment(), c.step) << c.low << ".." << c.high;
        EXPECT_EQ(field->text(), c.shown) << c.low << ".." << c.high;
    }
}

TEST(SheetControls, SpinButtonFieldAndStepperAreBoundTogether)
{
    SheetEnv env;
    auto sheet = env.build(SheetEnv::wrap(
        "<number type=\"spinbutton\" arg=\"-count %\" _label=\"Count\" low=\"1\" high=\"40\" default=\"8\"/>"));
    Stepper *stepper = control<Stepper>(*sheet, "count", 1);
    QLineEdit *field = control<QLineEdit>(*sheet, "count", 0);
    ASSERT_TRUE(stepper && field);
    EXPECT_EQ(field->text(), "8");
    // One step moves the field and the controller together: 8 becomes 9.
    stepper->stepBy(1);
    EXPECT_EQ(field->text(), "9");
    EXPECT_EQ(env.controller->value("count"), qlonglong(9));
    field->setText("30");
    // setText alone does not commit, so the signal is emitted by hand to stand in for the end of
    // an edit.
    emit field->editingFinished();
    EXPECT_DOUBLE_EQ(stepper->value(), 30);
    EXPECT_EQ(env.controller->value("count"), qlonglong(30));
    // Out of range or not a number: refused, the field shows the value again.
    field->setText("99");
    emit field->editingFinished();
    EXPECT_EQ(field->text(), "30");
    // A step of 100 from 30 clamps to the high end, 40.
    stepper->stepBy(100);
    EXPECT_EQ(env.controller->value("count"), qlonglong(40));
}

TEST(SheetControls, MenuValues)
{
    // "true", "yes" and "no" become bools whatever their case; other text, even a number, stays a
    // string.
    EXPECT_EQ(menu_item_object("True"), QVariant(true));
    EXPECT_EQ(menu_item_object("yes"), QVariant(true));
    EXPECT_EQ(menu_item_object("NO"), QVariant(false));
    EXPECT_EQ(menu_item_object("42"), QVariant("42"));

    SheetEnv env;
    auto sheet = env.build(SheetEnv::wrap(
        "<select id=\"spin\"><item _label=\"Turning\" arg-set=\"-spin\"/><item _label=\"Still\" arg-set=\"-no-spin\"/></select>"
        "<select id=\"mode\"><item _label=\"Slow\"/><item _label=\"Fast\" arg-set=\"-fast\"/>"
        "<item _label=\"Medium\" arg-set=\"-mode medium\"/></select>"));
    auto *spin = control<QComboBox>(*sheet, "spin");
    auto *mode = control<QComboBox>(*sheet, "mode");
    ASSERT_TRUE(spin && mode);
    // An item with arg-set "-spin" stands for true and one with "-no-spin" for false. "Still"
    // starts selected because the spin resource is false.
    EXPECT_EQ(spin->itemData(0), QVariant(true));
    EXPECT_EQ(spin->itemData(1), QVariant(false));
    EXPECT_EQ(spin->currentText(), "Still");
    // The default item stands for the registered default.
    EXPECT_EQ(mode->itemData(0), QVariant("slow"));
    // "-mode medium" stores its argument, "medium".
    EXPECT_EQ(mode->itemData(2), QVariant("medium"));
    QTest::keyClick(mode, Qt::Key_Down);
    EXPECT_EQ(env.controller->value("mode"), "fast");
    // A change in the controller is reflected back into the menu.
    env.controller->setValue("mode", "medium");
    EXPECT_EQ(mode->currentText(), "Medium");
}

TEST(SwitchToResource, MapsSwitchesThroughTheTable)
{
    struct Case {
        const char *sw;
        const char *resource;
        // The switch text, the resource it should map to, the expected value (null when none is
        // expected), and the exact text expected on stderr.
        const char *value; // null: none
        const char *log;
    } cases[] = {
        {"-image-directory %", "imageDirectory", "%", ""},
        {"-image-directory", "imageDirectory", nullptr, "expected args to switch: \"-image-directory\"\n"},
        {"-no-grab-desktop", "grabDesktopImages", "False", ""},
        {"-text-mode %", "textMode", "%", ""},
        {"-count\t 5", "count", "5", ""}, // the specifier "*.count" loses all its leading "." and "*"
        {"-fast now", "mode", "fast", "expected no args to switch: \"-fast now\"\n"},
    };
    for (const Case &c : cases) {
        std::optional<QString> value;
        QString sw = QString::fromUtf8(c.sw), resource;
        // The switch is passed by pointer and the value through an optional; stderr is captured so
        // its exact text can be compared.
        std::string log = TestSupport::stderrOf([&] { resource = switch_to_resource(&sw, SheetEnv::options(), &value); });
        EXPECT_EQ(resource, c.resource) << c.sw;
        EXPECT_EQ(value.has_value(), c.value != nullptr) << c.sw;
        if (c.value && value) {
            EXPECT_EQ(*value, c.value) << c.sw;
        }
        EXPECT_EQ(log, c.log) << c.sw;
    }
}

TEST(SwitchToResource, UnknownSwitchIsADefectOfTheDescription)
{
    // Differs from "-spin" only in case, and is not found in the table.
    QString sw = "-Spin";
    std::string log = TestSupport::stderrOf([&] {
        try {
            switch_to_resource(&sw, SheetEnv::options());
            ADD_FAILURE() << "mapped";
        } catch (const SheetDefect &defect) {
            // The defect carries the same text that is printed to stderr.
            EXPECT_EQ(defect.line, "\"-Spin\" not present in options");
        }
    });
    EXPECT_EQ(log, "\"-Spin\" not present in options\n");
}

TEST(ParseAttrs, EmptyReadsAsMissingAndUnknownIsReported)
{
    pugi::xml_document doc;
    // The id is empty, arg-unset is missing, and "odd" is not an allowed name.
    doc.load_string("<boolean id=\"\" _label=\"A\" arg-set=\"-spin\" odd=\"1\"/>");
    SheetAttrs attrs;
    std::string log = TestSupport::stderrOf([&] { attrs = parse_attrs({"id", "_label", "arg-set", "arg-unset"}, doc.first_child()); });
    EXPECT_EQ(log, "unknown attribute \"odd\" in \"boolean\"\n");
    // The empty id is dropped as if missing, the unknown attribute is logged and skipped, and only
    // attributes that are present appear.
    EXPECT_EQ(attrs.keys(), QStringList({"_label", "arg-set"}));
}
