// drowsel-settings: every installed saver listed with a thumbnail that draws (rows out of sight stopped),
// the selected saver previewed with its options beside it, edits live in the preview and written only on OK.
#include "settings/SettingsWindow.h"

#include "platform/UserDefaults.h"
#include "runner/RemoteSaverView.h"
#include "runner/SaverLocator.h"
#include "settings/OptionsPane.h"
#include "settings/SaverDetail.h"
#include "settings/SaverList.h"
#include "tests/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Test savers in a folder of their own, and a data folder of its own so that no saver installed for the
// user running the tests joins the list.
struct SettingsEnvironment : testing::Environment {
    QTemporaryDir data;
    void SetUp() override
    {
        qputenv("DROWSEL_SAVER_PATH", DROWSEL_BIN_DIR "/../tests/swatches");
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    }
};
const auto *const environment = testing::AddGlobalTestEnvironment(new SettingsEnvironment);

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

// The hue of a frame's middle, 0 to 359 (-1 for grey or black).
int middleHue(const QImage &frame)
{
    if (frame.isNull())
        return -1;
    return frame.pixelColor(frame.width() / 2, frame.height() / 2).hsvHue();
}

bool isBlack(const QImage &frame)
{
    if (frame.isNull())
        return true;
    for (int y = 0; y < frame.height(); y += 4)
        for (int x = 0; x < frame.width(); x += 4)
            if ((frame.pixel(x, y) & 0xffffff) != 0)
                return false;
    return true;
}

bool drawsWithHue(RemoteSaverView *view, int hue, int ms = 10000)
{
    return QTest::qWaitFor(
        [&] {
            return view->state() == RemoteSaverView::State::Drawing && std::abs(middleHue(view->lastFrame()) - hue) <= 12;
        },
        ms);
}

// The command lines of this process's children that show a saver full screen.
QStringList fullScreenChildren()
{
    QStringList found;
    for (const QString &pid : QDir("/proc").entryList(QDir::Dirs)) {
        QFile stat("/proc/" + pid + "/stat"), cmdline("/proc/" + pid + "/cmdline");
        if (!stat.open(QIODevice::ReadOnly) || !cmdline.open(QIODevice::ReadOnly))
            continue;
        const QByteArray s = stat.readAll();
        const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
        const QString line = QString::fromLocal8Bit(cmdline.readAll()).replace(QChar(0), ' ').trimmed();
        if (fields.size() > 1 && fields[1].toLongLong() == getpid() && line.contains(" --fullscreen "))
            found << line.mid(line.indexOf("--fullscreen"));
    }
    return found;
}

// Runs `action`, answering the question it asks with `answer`; returns the question's text (empty if none).
QString answerNextQuestion(QMessageBox::StandardButton answer, const std::function<void()> &action)
{
    QString asked;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            asked = box->text();
            box->button(answer)->click();
        }
    });
    poll.start(20);
    action();
    QTest::qWait(20);
    return asked;
}

struct Window {
    SettingsWindow window{DROWSEL_BIN_DIR};
    Window()
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QSlider *hueSlider() const
    {
        QWidget *sheet = window.options()->sheet();
        for (QSlider *s : sheet ? sheet->findChildren<QSlider *>() : QList<QSlider *>())
            if (s->property("drowselKeyPath") == "values.hue")
                return s;
        return nullptr;
    }
    // Whether the selected saver's options have come (a sheet, or the line that says why there is none).
    bool optionsRead() const
    {
        const OptionsPane *options = window.options();
        return QTest::qWaitFor(
            [&] { return !options->isReading() && (options->sheet() || !options->note().isEmpty()); }, 10000);
    }
    void clickSheetButton(const QString &text)
    {
        for (QAbstractButton *b : window.options()->sheet()->findChildren<QAbstractButton *>())
            if (b->text() == text)
                b->click();
    }
};

} // namespace

TEST(SettingsWindow, ListsEveryInstalledSaverAndOnlyRowsInSightDraw)
{
    Window w;
    SaverList *list = w.window.saverList();
    const QStringList names = SaverLocator(DROWSEL_BIN_DIR).saverNames();
    ASSERT_GE(names.size(), 14); // twelve test savers, Engine and Patchwork
    ASSERT_EQ(list->count(), names.size());
    for (int i = 0; i < list->count(); ++i) {
        QWidget *row = list->itemWidget(list->item(i));
        ASSERT_TRUE(row && w.window.saverList()->thumbnail(names[i])) << qPrintable(names[i]);
        EXPECT_EQ(row->findChild<QLabel *>("saverName")->text(), names[i]);
    }
    QLabel *cobalt = list->itemWidget(list->item(names.indexOf("Cobalt")))->findChild<QLabel *>("saverDescription");
    EXPECT_EQ(cobalt->text(), "Bands of cobalt light drift across a field of its colour.");

    // The first rows are in sight and draw; the last is out of sight and does not.
    RemoteSaverView *first = list->thumbnail(names.first());
    EXPECT_TRUE(QTest::qWaitFor([&] { return first->framesShown() >= 3 && !isBlack(first->lastFrame()); }, 10000));
    EXPECT_TRUE(list->isDrawing(names.first()));
    EXPECT_FALSE(list->isDrawing(names.last()));
    EXPECT_NE(list->thumbnail(names.last())->state(), RemoteSaverView::State::Drawing);

    // Scrolled to the end, the last row draws and the first stops.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    EXPECT_TRUE(list->isDrawing(names.last()));
    EXPECT_FALSE(list->isDrawing(names.first()));
    RemoteSaverView *last = list->thumbnail(names.last());
    EXPECT_TRUE(QTest::qWaitFor([&] { return last->framesShown() >= 3 && !isBlack(last->lastFrame()); }, 10000));

    // On the daemon's tab no thumbnail draws.
    w.window.tabs()->setCurrentIndex(1);
    EXPECT_FALSE(list->isDrawing(names.last()));
}

TEST(SettingsWindow, SelectingASaverPreviewsItWithItsOptionsBeside)
{
    Window w;
    ASSERT_TRUE(w.window.saverList()->selectSaver("Cobalt"));
    EXPECT_EQ(w.window.selectedSaver(), "Cobalt");
    EXPECT_TRUE(drawsWithHue(w.window.preview(), 220));
    ASSERT_TRUE(w.optionsRead() && w.hueSlider());
    EXPECT_EQ(w.hueSlider()->window(), &w.window); // in the window, not a window of its own
    const QRect preview(w.window.preview()->mapTo(&w.window, QPoint()), w.window.preview()->size());
    QWidget *sheet = w.window.options()->sheet();
    const QRect options(sheet->mapTo(&w.window, QPoint()), sheet->size());
    EXPECT_FALSE(preview.intersects(options));

    // The selection is the window's own: it comes back in the next window, and the daemon's is untouched.
    EXPECT_EQ(UserDefaults::forDomain(SettingsWindow::kDomain).objectForKey("selectedSaver"), "Cobalt");
    EXPECT_FALSE(UserDefaults::forDomain("org.drowsel.daemon").objectForKey("saver").isValid());
    Window again;
    EXPECT_EQ(again.window.selectedSaver(), "Cobalt");
}

// Cobalt selected, its hue dragged to red (0) and not yet kept; nothing of it stored before.
struct CobaltEdited : testing::Test {
    UserDefaults &cobalt = UserDefaults::forDomain("org.drowsel.Cobalt");
    QByteArray before;
    std::unique_ptr<Window> w;
    void SetUp() override
    {
        cobalt.removeObject("hue");
        before = fileBytes(cobalt.filePath());
        w = std::make_unique<Window>();
        ASSERT_TRUE(w->window.saverList()->selectSaver("Cobalt"));
        ASSERT_TRUE(drawsWithHue(w->window.preview(), 220));
        ASSERT_TRUE(w->optionsRead() && w->hueSlider());
        w->hueSlider()->setValue(w->hueSlider()->minimum());
    }
    void TearDown() override
    {
        w.reset();
        cobalt.removeObject("hue");
    }
};

TEST_F(CobaltEdited, ShowsInThePreviewAndIsWrittenOnlyOnOk)
{
    EXPECT_EQ(w->window.options()->pendingValues(), QVariantMap({{"hue", qlonglong(0)}}));
    EXPECT_TRUE(drawsWithHue(w->window.preview(), 0));
    EXPECT_EQ(fileBytes(cobalt.filePath()), before);
    // Preview shows it full screen with the pending value (until the window goes, in this test).
    w->window.previewButton()->click();
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return fullScreenChildren() == QStringList("--fullscreen --resources {\"hue\":0} -- Cobalt"); }, 5000))
        << qPrintable(fullScreenChildren().join('\n'));

    QWidget *edited = w->window.options()->sheet();
    w->clickSheetButton("OK");
    EXPECT_EQ(cobalt.persistentObjectForKey("hue"), qlonglong(0));
    EXPECT_TRUE(w->window.options()->pendingValues().isEmpty());
    // A fresh sheet shows what is stored; the preview keeps the stored hue.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->window.options()->sheet() != edited && w->hueSlider(); }, 2000));
    EXPECT_EQ(w->hueSlider()->value(), w->hueSlider()->minimum());
    EXPECT_TRUE(w->window.options()->pendingValues().isEmpty());
    EXPECT_EQ(w->window.fullScreenArguments(), QStringList({"--fullscreen", "--", "Cobalt"}));
    EXPECT_TRUE(drawsWithHue(w->window.preview(), 0));
    // So does the saver's thumbnail.
    EXPECT_TRUE(drawsWithHue(w->window.saverList()->thumbnail("Cobalt"), 0));
}

TEST_F(CobaltEdited, RevertLeavesTheFileAndPutsThePreviewBack)
{
    ASSERT_TRUE(drawsWithHue(w->window.preview(), 0));
    w->clickSheetButton("Revert");
    EXPECT_TRUE(drawsWithHue(w->window.preview(), 220));
    EXPECT_EQ(fileBytes(cobalt.filePath()), before);
    EXPECT_FALSE(cobalt.objectForKey("hue") == qlonglong(0));
}

TEST(SettingsWindow, ASaverThatCannotLoadOrCrashesLeavesTheWindowStanding)
{
    QTemporaryDir broken;
    const std::vector<TestSupport::BrokenBundle> bundles = TestSupport::makeBrokenBundles(broken.path());
    const QByteArray path = qgetenv("DROWSEL_SAVER_PATH");
    qputenv("DROWSEL_SAVER_PATH", broken.path().toLocal8Bit() + ":" DROWSEL_TEST_SAVER_DIR ":" DROWSEL_HOSTILE_SAVER_DIR
                                  ":" + path);
    {
        Window w;
        // Its options come from a child: a bundle that cannot be loaded says why, in place of its sheet.
        for (const TestSupport::BrokenBundle &b : bundles) {
            ASSERT_TRUE(w.window.saverList()->selectSaver(b.name)) << qPrintable(b.name);
            EXPECT_TRUE(w.optionsRead());
            EXPECT_TRUE(w.window.options()->note().contains(b.reason)) << qPrintable(w.window.options()->note());
            EXPECT_EQ(w.window.options()->sheet(), nullptr);
        }
        // A module that crashes as it loads takes only the children down: the options say so, the preview
        // shows an error tile, and the next saver draws.
        ASSERT_TRUE(w.window.saverList()->selectSaver("Wreck"));
        EXPECT_TRUE(w.optionsRead());
        EXPECT_EQ(w.window.options()->note(), "Wreck crashed as it loaded (signal 11: segmentation fault)");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return w.window.preview()->state() == RemoteSaverView::State::Failed; }, 10000));
        EXPECT_EQ(w.window.preview()->failureReason(), "Wreck crashed (signal 11: segmentation fault)");
        // One that crashes as it starts has no options, and an error tile.
        ASSERT_TRUE(w.window.saverList()->selectSaver("Crasher"));
        EXPECT_TRUE(w.optionsRead());
        EXPECT_EQ(w.window.options()->note(), "Crasher has no options.");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return w.window.preview()->state() == RemoteSaverView::State::Failed; }, 10000));
        ASSERT_TRUE(w.window.saverList()->selectSaver("Cobalt"));
        EXPECT_TRUE(drawsWithHue(w.window.preview(), 220));
        EXPECT_TRUE(w.optionsRead() && w.hueSlider());
    }
    qputenv("DROWSEL_SAVER_PATH", path);
}

// Edits not yet kept are marked; switching savers, closing the window and Escape ask what becomes of them.
TEST_F(CobaltEdited, PendingEditsAreMarkedAndAskedAbout)
{
    EXPECT_TRUE(w->window.isWindowModified());
    EXPECT_TRUE(w->window.options()->findChild<QWidget *>("pendingMark")->isVisible());
    const struct {
        QMessageBox::StandardButton answer;
        const char *selected;
        QVariant stored;
    } cases[] = {
        {QMessageBox::Cancel, "Cobalt", QVariant()},
        {QMessageBox::Discard, "Amber", QVariant()},
        {QMessageBox::Save, "Amber", qlonglong(0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.selected + std::to_string(c.answer));
        ASSERT_TRUE(w->window.saverList()->selectSaver("Cobalt"));
        ASSERT_TRUE(w->optionsRead() && w->hueSlider());
        w->hueSlider()->setValue(w->hueSlider()->minimum());
        ASSERT_TRUE(w->window.isWindowModified());
        const QString asked = answerNextQuestion(c.answer, [&] { w->window.saverList()->selectSaver("Amber"); });
        EXPECT_EQ(asked, "Keep the changes to the options of Cobalt?");
        EXPECT_EQ(w->window.selectedSaver(), c.selected);
        EXPECT_EQ(w->window.saverList()->currentItem()->data(Qt::UserRole).toString(), c.selected);
        EXPECT_EQ(UserDefaults::forDomain("org.drowsel.Cobalt").persistentObjectForKey("hue"), c.stored);
        EXPECT_EQ(w->window.isWindowModified(), c.answer == QMessageBox::Cancel);
        // The edit Cancel kept is dropped here, and a fresh sheet comes.
        QWidget *sheet = w->window.options()->sheet();
        w->window.options()->dropEdits();
        EXPECT_TRUE(QTest::qWaitFor([&] { return w->window.options()->sheet() != sheet; }, 2000));
        UserDefaults::forDomain("org.drowsel.Cobalt").removeObject("hue");
    }

    // Closing with an edit pending, by the window's close or by Escape in the sheet: Cancel keeps it open.
    ASSERT_TRUE(w->window.saverList()->selectSaver("Cobalt"));
    ASSERT_TRUE(w->optionsRead() && w->hueSlider());
    w->hueSlider()->setValue(w->hueSlider()->minimum());
    EXPECT_EQ(answerNextQuestion(QMessageBox::Cancel, [&] { w->window.close(); }),
              "Keep the changes to the options of Cobalt?");
    EXPECT_TRUE(w->window.isVisible());
    w->hueSlider()->setFocus();
    EXPECT_EQ(answerNextQuestion(QMessageBox::Cancel, [&] { QTest::keyClick(w->hueSlider(), Qt::Key_Escape); }),
              "Keep the changes to the options of Cobalt?");
    EXPECT_TRUE(w->window.isVisible());
    EXPECT_EQ(w->window.options()->pendingValues(), QVariantMap({{"hue", qlonglong(0)}}));
    // Discard closes it, and nothing is written.
    EXPECT_FALSE(answerNextQuestion(QMessageBox::Discard, [&] { w->window.close(); }).isEmpty());
    EXPECT_FALSE(w->window.isVisible());
    EXPECT_FALSE(UserDefaults::forDomain("org.drowsel.Cobalt").persistentObjectForKey("hue").isValid());
}

// The window fits a 1280x720 screen, and one of 1920x1080 at scale 2 (960x540): below its width the options
// go under the preview and the page scrolls. The preview keeps its size from saver to saver.
TEST(SettingsWindow, FitsASmallScreenAndThePreviewKeepsItsSize)
{
    Window w;
    const QSize least = w.window.minimumSizeHint().expandedTo(w.window.minimumSize());
    EXPECT_LE(least.width(), 960);
    EXPECT_LE(least.height(), 540 - 40); // a title bar
    auto *detail = w.window.findChild<SaverDetail *>("saverDetail");
    ASSERT_TRUE(detail);
    const struct {
        QSize window;
        bool sideBySide;
    } cases[] = {{{1600, 900}, true}, {{960, 500}, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window.width());
        w.window.resize(c.window);
        QTest::qWait(50);
        EXPECT_EQ(w.window.size(), c.window);
        EXPECT_EQ(detail->sideBySide(), c.sideBySide);
        QSize previewSize;
        for (const char *saver : {"Cobalt", "Engine", "Patchwork"}) {
            ASSERT_TRUE(w.window.saverList()->selectSaver(saver));
            EXPECT_TRUE(w.optionsRead());
            QTest::qWait(50);
            if (previewSize.isEmpty())
                previewSize = w.window.preview()->size();
            EXPECT_EQ(w.window.preview()->size(), previewSize) << saver;
            // The preview takes the page's width, at most; its shape is the screen's.
            EXPECT_LE(w.window.preview()->width(), detail->viewport()->width());
            // Every option can be reached: the sheet's OK is inside the page, scrolled to.
            QWidget *ok = nullptr;
            for (QPushButton *b : w.window.options()->sheet()->findChildren<QPushButton *>())
                if (b->text() == "OK")
                    ok = b;
            ASSERT_TRUE(ok);
            detail->ensureWidgetVisible(ok);
            const QRect okInViewport(ok->mapTo(detail->viewport(), QPoint()), ok->size());
            EXPECT_TRUE(detail->viewport()->rect().contains(okInViewport)) << saver;
        }
    }
}

// In the daemon's "Chosen savers", a click on a saver's name ticks or unticks it, as a click on its box does
// (once, not twice).
TEST(SettingsWindow, ClickingAChosenSaversNameTicksIt)
{
    Window w;
    w.window.tabs()->setCurrentIndex(1);
    auto *chosen = w.window.findChild<QListWidget *>("chosenSavers");
    ASSERT_TRUE(chosen && chosen->count() > 0);
    // The savers to choose from are for random: choosing it enables them.
    w.window.findChild<QRadioButton *>("random")->click();
    ASSERT_TRUE(chosen->isEnabled());
    QListWidgetItem *item = chosen->item(0);
    item->setCheckState(Qt::Checked);
    chosen->scrollToItem(item);
    const QRect row = chosen->visualItemRect(item);
    QStyleOptionButton box;
    const int indicator = chosen->style()->pixelMetric(QStyle::PM_IndicatorWidth, &box, chosen);
    for (const QPoint at : {QPoint(row.right() - 10, row.center().y()), QPoint(row.left() + 3 + indicator / 2, row.center().y())}) {
        SCOPED_TRACE(at.x());
        // Apart in time, so that no two clicks make a double click.
        QTest::mouseClick(chosen->viewport(), Qt::LeftButton, {}, at, 500);
        QTest::qWait(50);
        EXPECT_EQ(item->checkState(), Qt::Unchecked);
        QTest::mouseClick(chosen->viewport(), Qt::LeftButton, {}, at, 500);
        QTest::qWait(50);
        EXPECT_EQ(item->checkState(), Qt::Checked);
    }
}

TEST(SaverList, ARowSaysTheFirstSentenceOfTheDescription)
{
    const struct {
        const char *raw, *row;
    } cases[] = {
        {"\n  Bands of light.  Then more.\n", "Bands of light."},
        {"Is it on? Yes.", "Is it on?"},
        {"See http://example.org/a.b for 2.5 times more. Then", "See http://example.org/a.b for 2.5 times more."},
        {"No full stop at all", "No full stop at all"},
        {"Ends with one.", "Ends with one."},
        {"", ""},
        {"A running piston engine: the crankshaft turns, the connecting rods push the grey pistons up and down "
         "inside a see-through block.",
         "A running piston engine: the crankshaft turns, the connecting rods push the grey\u2026"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SaverList::firstSentence(c.raw), c.row) << c.raw;
}
