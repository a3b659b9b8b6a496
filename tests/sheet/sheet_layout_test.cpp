// Where the sheet puts things, read from the real widgets: rows from the top at the left margin 20,
// 10 between rows and between the controls of a row, the description under the controls, a band of 50
// for the buttons, at least 420 wide, and no more than 550 high.
#include "tests/sheet/SheetTestSupport.h"

#include "sheet/InvertedSlider.h"
#include "tests/TestSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The geometry is in the coordinates of the widget's parent, so boxes in a group compare within
// that group.
QRect geometryOf(SheetBox *box)
{
    return box->widget->geometry();
}

// Bottom edge in Qt coordinates: one past the last row, as QRect::bottom() is inclusive.
int bottomOf(const QRect &r)
{
    return r.y() + r.height();
}

} // namespace

TEST(SheetLayout, CheckboxAndDescription)
{
    SheetEnv env;
    auto sheet = env.build(SheetEnv::wrap("<boolean _label=\"Spin\" arg-set=\"-spin\"/>"));
    ASSERT_TRUE(sheet);
    SheetBox *area = sheet->controlsArea();
    // The area holds the checkbox and the description.
    ASSERT_EQ(area->children.size(), 2u);
    QRect box = geometryOf(area->children[0].get());
    QRect desc = sheet->descriptionLabel()->geometry();
    QWidget *areaWidget = sheet->controlsAreaWidget();
    // First row: left margin 20, top edge 9 below the top of the controls area.
    EXPECT_EQ(box.x(), 20);
    EXPECT_EQ(box.y(), 9);
    // The description: 10 under the checkbox, its bottom edge 50 above the area's bottom, 380 wide.
    EXPECT_EQ(desc.y(), bottomOf(box) + 10);
    EXPECT_EQ(areaWidget->height() - bottomOf(desc), 50);
    EXPECT_EQ(desc.x(), 20);
    // 380 is the 420-wide area minus the 20 margin on each side.
    EXPECT_EQ(desc.width(), 380);
    EXPECT_EQ(areaWidget->width(), 420);
}

TEST(SheetLayout, FirstRightAndBelowChildren)
{
    SheetEnv env;
    auto sheet = env.build(SheetEnv::wrap("<string _label=\"Title:\" arg=\"-title %\"/>"
                                          "<boolean _label=\"Spin\" arg-set=\"-spin\"/>"));
    ASSERT_TRUE(sheet);
    SheetBox *area = sheet->controlsArea();
    QRect label = geometryOf(area->children[0].get());
    QRect field = geometryOf(area->children[1].get());
    // A labelled text field adds two boxes, label and field, so the checkbox is the third child.
    QRect below = geometryOf(area->children[2].get());
    EXPECT_EQ(label.topLeft(), QPoint(20, 9));
    // To the right: 10 after the previous widget, bottom edges aligned.
    EXPECT_EQ(field.x(), label.x() + label.width() + 10);
    EXPECT_EQ(bottomOf(field), bottomOf(label));
    // Below: a new row at the left margin, 10 under the previous widget.
    EXPECT_EQ(below.x(), 20);
    EXPECT_EQ(below.y(), bottomOf(field) + 10);
}

TEST(SheetLayout, SliderRowSharesOneBottomEdge)
{
    SheetEnv env;
    auto sheet = env.build(SheetEnv::wrap(
        "<number id=\"d\" type=\"slider\" arg=\"-delay %\" _label=\"Speed\" _low-label=\"Slow\" _high-label=\"Fast\" "
        "low=\"0\" high=\"100000\" default=\"40000\" convert=\"invert\"/>"
        "<boolean _label=\"Spin\" arg-set=\"-spin\"/>"));
    ASSERT_TRUE(sheet);
    SheetBox *area = sheet->controlsArea();
    // The title sits on its own row; the low label, slider and high label form the next row.
    QRect title = geometryOf(area->children[0].get());
    QRect low = geometryOf(area->children[1].get());
    QRect slider = geometryOf(area->children[2].get());
    QRect high = geometryOf(area->children[3].get());
    QRect next = geometryOf(area->children[4].get());
    EXPECT_EQ(low.y(), bottomOf(title) + 10);
    EXPECT_GE(low.width(), 70);
    // The slider keeps a fixed 150 by 23.
    EXPECT_EQ(slider.size(), QSize(150, 23));
    EXPECT_EQ(slider.x(), low.x() + low.width() + 10);
    EXPECT_EQ(high.x(), slider.x() + slider.width() + 10);
    EXPECT_EQ(bottomOf(low), bottomOf(slider));
    EXPECT_EQ(bottomOf(high), bottomOf(slider));
    EXPECT_EQ(next.y(), bottomOf(slider) + 10);
}

TEST(SheetLayout, SliderWithoutLowLabelStartsAt70)
{
    SheetEnv env;
    auto sheet = env.build(SheetEnv::wrap(
        "<number type=\"slider\" arg=\"-delay %\" low=\"0\" high=\"10\" default=\"4\"/>"));
    ASSERT_TRUE(sheet);
    // Without a low label, the slider starts at x 70.
    EXPECT_EQ(geometryOf(sheet->controlsArea()->children[0].get()).x(), 70);
}

TEST(SheetLayout, HorizontalGroup)
{
    SheetEnv env;
    auto sheet = env.build(SheetEnv::wrap("<hgroup><boolean _label=\"Spin\" arg-set=\"-spin\"/>"
                                          "<boolean _label=\"Stitched seams\" arg-unset=\"-no-stitch\"/></hgroup>"));
    ASSERT_TRUE(sheet);
    // An hgroup adds a frame box to the area, and the group box with its children is inside that
    // frame.
    SheetBox *frame = sheet->controlsArea()->children[0].get();
    SheetBox *group = frame->children[0].get();
    QRect a = geometryOf(group->children[0].get()), b = geometryOf(group->children[1].get());
    EXPECT_EQ(b.x(), a.x() + a.width() + 10);
    EXPECT_EQ(b.y(), a.y());
    QRect g = geometryOf(frame);
    EXPECT_EQ(g.x(), 20);
    EXPECT_EQ(g.y(), 9);
    // The frame encloses its two children exactly: their widths plus one gap of 10, and the taller
    // height.
    EXPECT_EQ(g.width(), a.width() + 10 + b.width());
    EXPECT_EQ(g.height(), std::max(a.height(), b.height()));
}

TEST(SheetLayout, VerticalGroupInsideHorizontalGroup)
{
    SheetEnv env;
    auto sheet = env.build(SheetEnv::wrap(
        "<hgroup><boolean _label=\"Spin\" arg-set=\"-spin\"/>"
        "<vgroup><boolean _label=\"One\" arg-unset=\"-no-stitch\"/><boolean _label=\"Two\" arg-set=\"-grab-desktop\"/>"
        "<boolean _label=\"Three\" arg-set=\"-choose-random-images\"/></vgroup></hgroup>"));
    ASSERT_TRUE(sheet);
    // The area's first child is the frame, and the frame's first child is the hgroup's row.
    SheetBox *row = sheet->controlsArea()->children[0]->children[0].get();
    ASSERT_EQ(row->children.size(), 2u);
    QRect spin = geometryOf(row->children[0].get());
    SheetBox *columnFrame = row->children[1].get();
    QRect column = geometryOf(columnFrame);
    // The column is one child of the row: 10 to its right, tops aligned.
    EXPECT_EQ(column.x(), spin.x() + spin.width() + 10);
    EXPECT_EQ(column.y(), spin.y());
    // Inside it, three rows 10 apart, exactly enclosed.
    SheetBox *inner = columnFrame->children[0].get();
    QRect one = geometryOf(inner->children[0].get()), two = geometryOf(inner->children[1].get()),
          three = geometryOf(inner->children[2].get());
    // The column's children are placed in its own coordinates, so the first row starts at 0,0.
    EXPECT_EQ(one.y(), 0);
    EXPECT_EQ(two.y(), bottomOf(one) + 10);
    EXPECT_EQ(three.y(), bottomOf(two) + 10);
    EXPECT_EQ(column.height(), bottomOf(three));
    EXPECT_EQ(one.x(), 0);
}

TEST(SheetLayout, DescriptionIsAtLeast380AndFollowsWideControls)
{
    SheetEnv env;
    auto sheet = env.build(SheetEnv::wrap("<hgroup><string _label=\"A long label for a field:\" arg=\"-title %\"/>"
                                          "<string _label=\"Another:\" arg=\"-text-url %\"/></hgroup>"));
    ASSERT_TRUE(sheet);
    // Finds the right edge of the widest control, leaving out the description.
    int maxx = 0;
    for (auto &c : sheet->controlsArea()->children)
        if (c->kind != SheetBox::Description)
            maxx = std::max(maxx, c->widget->geometry().x() + c->widget->geometry().width());
    ASSERT_GT(maxx, 400);
    // The description starts at 20 and ends at that right edge; the area adds another 20 of
    // margin. Narrower content keeps the 380/420 minimum.
    EXPECT_EQ(sheet->descriptionLabel()->width(), maxx - 20);
    EXPECT_EQ(sheet->controlsAreaWidget()->width(), maxx + 20);
}

TEST(SheetLayout, TallContentIsClippedTo550)
{
    SheetEnv env;
    QString body;
    // Thirty checkboxes are taller than 550.
    for (int i = 0; i < 30; ++i)
        body += QString("<boolean _label=\"Option %1\" arg-set=\"-spin\"/>").arg(i);
    std::unique_ptr<DrowselConfigSheet> sheet;
    std::string log = TestSupport::stderrOf([&] { sheet = env.build(SheetEnv::wrap(body)); });
    ASSERT_TRUE(sheet);
    EXPECT_EQ(log.rfind("QWidget height was ", 0), 0u) << log;
    EXPECT_NE(log.find("; clipping to 550\n"), std::string::npos);
    // Exactly one line is logged, "QWidget height was N; clipping to 550".
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    QWidget *area = sheet->controlsAreaWidget();
    EXPECT_EQ(area->height(), 550);
    // The top is lost: the first row lies above the area's visible part; the description stays at the bottom.
    EXPECT_LT(geometryOf(sheet->controlsArea()->children[0].get()).y(), 0);
    EXPECT_EQ(area->height() - bottomOf(sheet->descriptionLabel()->geometry()), 50);
}

TEST(SheetLayout, ManyControlsWindowAndResize)
{
    SheetEnv env;
    auto sheet = env.build(SheetEnv::wrap(
        "<number type=\"slider\" arg=\"-delay %\" _label=\"Delay\" _low-label=\"Short\" _high-label=\"Long\" "
        "low=\"0\" high=\"100000\" default=\"40000\" convert=\"invert\"/>"
        "<number type=\"spinbutton\" arg=\"-count %\" _label=\"Count\" low=\"1\" high=\"40\" default=\"8\"/>"
        "<number type=\"slider\" arg=\"-speed %\" _label=\"Speed\" low=\"0.0\" high=\"1.0\" default=\"0.5\"/>"
        "<select id=\"mode\"><item _label=\"Slow\"/><item _label=\"Fast\" arg-set=\"-fast\"/>"
        "<item _label=\"Medium\" arg-set=\"-mode medium\"/></select>"
        "<hgroup><boolean _label=\"Spin\" arg-set=\"-spin\"/><boolean _label=\"Stitch\" arg-unset=\"-no-stitch\"/></hgroup>"
        "<string _label=\"Title:\" arg=\"-title %\"/>"
        "<file _label=\"Text file:\" arg=\"-text-file %\"/>"
        "<drowsel-image/>"));
    ASSERT_TRUE(sheet);
    QWidget *area = sheet->controlsAreaWidget();
    // Rows go down the area without overlapping, all inside it.
    int lastBottom = 0;
    for (auto &c : sheet->controlsArea()->children) {
        QRect r = c->widget->geometry();
        EXPECT_GE(r.y(), 9);
        EXPECT_LE(r.x() + r.width(), area->width());
        // Only boxes at the left margin start rows. The description and the last child, the
        // drowsel-image box, are left out of the ordering check.
        if (c->frame.x == 20 && c->kind != SheetBox::Description && c.get() != sheet->controlsArea()->children.back().get()) {
            EXPECT_GE(r.y(), lastBottom);
            lastBottom = bottomOf(r);
        }
    }
    // The sheet is laid out and shown without appearing on screen; a screenshot is saved only when
    // DROWSEL_SCREENSHOT_DIR is set.
    sheet->setAttribute(Qt::WA_DontShowOnScreen);
    sheet->show();
    if (!qEnvironmentVariableIsEmpty("DROWSEL_SCREENSHOT_DIR"))
        sheet->grab().save(qEnvironmentVariable("DROWSEL_SCREENSHOT_DIR") + "/many-controls-sheet.png");
    QSize built = sheet->size();
    // The built size is also the minimum, so the sheet can grow but not shrink.
    EXPECT_EQ(sheet->minimumSize(), built);
    QPushButton *ok = nullptr;
    for (QPushButton *b : sheet->findChildren<QPushButton *>())
        if (b->text() == "OK")
            ok = b;
    ASSERT_TRUE(ok);
    int okRight = sheet->width() - ok->mapTo(sheet.get(), QPoint(0, 0)).x();
    QRect descBefore = sheet->descriptionLabel()->geometry();
    // Growing by 100 by 60 keeps OK at the same distance from the right edge. The description
    // widens by the same 100 and stays at the same y.
    sheet->resize(built + QSize(100, 60));
    EXPECT_EQ(sheet->width() - ok->mapTo(sheet.get(), QPoint(0, 0)).x(), okRight);
    EXPECT_EQ(sheet->descriptionLabel()->width(), descBefore.width() + 100);
    EXPECT_EQ(sheet->descriptionLabel()->y(), descBefore.y());
    EXPECT_EQ(ok->width(), 68);
}

TEST(SheetLayout, DisplayTextRowsLineUpWithTheirFields)
{
    SheetEnv env;
    auto sheet = env.build(SheetEnv::wrap("<drowsel-text/>"));
    ASSERT_TRUE(sheet);
    QWidget *matrix = sheet->controlsForResource("textMode").front();
    QList<QAbstractButton *> rows = matrix->findChildren<QAbstractButton *>();
    ASSERT_EQ(rows.size(), 5);
    // Each field sits in the row of its source: Text, File, URL, Shell Cmd.
    const char *fields[] = {"textLiteral", "textFile", "textURL", "textProgram"};
    // Row 0 has no field, so the fields line up with rows 1 to 4; each field's vertical centre
    // must lie inside its row.
    for (int i = 0; i < 4; ++i) {
        QWidget *field = sheet->controlsForResource(fields[i]).front();
        int centre = field->mapTo(sheet.get(), QPoint(0, field->height() / 2)).y();
        QRect row(rows[i + 1]->mapTo(sheet.get(), QPoint(0, 0)), rows[i + 1]->size());
        EXPECT_GE(centre, row.top()) << fields[i];
        EXPECT_LE(centre, row.bottom()) << fields[i];
    }
    // The lowest field ends 5 above the bottom of the list.
    QWidget *last = sheet->controlsForResource("textProgram").front();
    // The bottom of the list minus the bottom of the lowest field must be 5.
    EXPECT_EQ(matrix->mapTo(sheet.get(), QPoint(0, matrix->height())).y() -
                  last->mapTo(sheet.get(), QPoint(0, last->height())).y(),
              5);
}

TEST(SheetLayout, DisplayTextGroupKeepsItsControlsUnderItsTitle)
{
    SheetEnv env;
    auto sheet = env.build(SheetEnv::wrap("<drowsel-text/>"));
    ASSERT_TRUE(sheet);
    auto *group = sheet->findChild<QGroupBox *>();
    ASSERT_TRUE(group);
    // Starts from the group's height and lowers it to the top of the highest child; that child
    // must still clear one line of the title font.
    int topmost = group->height();
    for (QWidget *w : group->findChildren<QWidget *>())
        topmost = std::min(topmost, w->mapTo(group, QPoint(0, 0)).y());
    EXPECT_GE(topmost, group->fontMetrics().height());
}

// The description goes 10 under the lowest control, whatever order the controls were placed in.
TEST(SheetLayout, LowestBottomIsTheLowestEdgeNotTheLastPlaced)
{
    struct Case {
        // The frame's y grows upward, so rows lie below 0 and the lowest edge is the smallest y.
        std::vector<SheetFrame> frames; // x, y, width, height; y up, rows below 0
        double lowest;
    } cases[] = {
        {{}, 0},
        {{{20, -30, 50, 20}, {20, -60, 50, 20}}, -60},
        // A short button centred on a taller field, placed after it: the field stays the lowest.
        {{{20, -50, 100, 30}, {130, -45, 60, 20}}, -50},
        {{{20, -45, 60, 20}, {130, -50, 100, 30}}, -50},
    };
    for (const Case &c : cases) {
        SheetBox area(nullptr, SheetBox::Container, 1, 1);
        for (const SheetFrame &f : c.frames)
            area.add(std::make_unique<SheetBox>(nullptr, SheetBox::Plain, f.width, f.height))->frame = f;
        // The description at -200 is lower than every control, but the expected results show that
        // it is not counted.
        area.add(std::make_unique<SheetBox>(nullptr, SheetBox::Description, 200, 40))->frame = {20, -200, 200, 40};
        EXPECT_EQ(lowest_bottom(&area), c.lowest) << c.frames.size();
    }
}

TEST(SheetLayout, ButtonsKeepOffTheWindowsEdges)
{
    SheetEnv env;
    auto sheet = env.build(SheetEnv::wrap("<boolean _label=\"Spin\" arg-set=\"-spin\"/>"));
    ASSERT_TRUE(sheet);
    for (QPushButton *b : sheet->findChildren<QPushButton *>()) {
        QRect r(b->mapTo(sheet.get(), QPoint(0, 0)), b->size());
        EXPECT_GE(r.left(), 20) << b->text().toStdString();
        EXPECT_LE(r.x() + r.width(), sheet->width() - 20) << b->text().toStdString();
        EXPECT_GE(sheet->height() - (r.y() + r.height()), 5) << b->text().toStdString();
    }
}
