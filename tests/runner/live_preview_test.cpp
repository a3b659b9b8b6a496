// drowsel --prefs: the preview restarts with each pending value of the open sheet, and nothing reaches
// the preferences file before OK.
#include "runner/PreviewLink.h"

#include "platform/ScreenSaverView.h"
#include "platform/UserDefaults.h"
#include "tests/TestSupport.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRect>

#include <gtest/gtest.h>

namespace {

void waitFor(const std::function<bool()> &done, int ms = 2000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// An unopenable file reads as "(none)", so a before/after comparison still holds when the
// preferences file does not exist yet.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

// One open sheet wired to an offscreen Patchwork view; restarts counts the callbacks that
// linkPreviewToSheet makes, one Preview at a time.
struct Preview {
    std::unique_ptr<ScreenSaverView> view = TestSupport::makeView(TestSupport::saverPath("Patchwork"));
    std::unique_ptr<QWidget> sheet;
    int restarts = 0;
    QCheckBox *stitch = nullptr;

    Preview()
    {
        // Lets the view be shown and animate without a window appearing.
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
        view->startAnimation();
        sheet.reset(view->configureSheet());
        // The callback captures this, so each Preview counts only its own sheet's restarts.
        linkPreviewToSheet(sheet.get(), view.get(), [this] { restarts++; });
        // stitch stays null when no checkbox has this label, which each test guards with
        // ASSERT_TRUE.
        for (QCheckBox *b : sheet->findChildren<QCheckBox *>())
            if (b->text() == "Stitched seams")
                stitch = b;
    }
    ~Preview()
    {
        // The sheet goes before the animation stops; the members alone would destroy it only after
        // the stopAnimation call.
        sheet.reset();
        view->stopAnimation();
    }
    // Types a value into the field of a resource, as a user finishing the edit.
    void type(const QString &resource, const QString &text)
    {
        for (QLineEdit *f : sheet->findChildren<QLineEdit *>()) {
            // A field matches when its drowselKeyPath is "values." plus the resource, e.g.
            // "values.count"; every matching field is set.
            if (f->property("drowselKeyPath") == "values." + resource) {
                f->setText(text);
                // setText emits no editingFinished, so the signal is sent by hand, as when a user
                // leaves the field.
                emit f->editingFinished();
            }
        }
    }
    void clickButton(const char *text)
    {
        // Clicks every button with that text, not just the first.
        for (QAbstractButton *b : sheet->findChildren<QAbstractButton *>())
            if (b->text() == text)
                b->click();
    }
};

} // namespace

TEST(LivePreview, ChangeRestartsThePreviewWithThePendingValueAndOkSavesIt)
{
    UserDefaults &defaults = UserDefaults::forDomain("org.drowsel.Patchwork");
    defaults.removeObject("stitch");
    Preview p;
    ASSERT_TRUE(p.sheet && p.stitch);
    QByteArray before = fileBytes(defaults.filePath());
    EXPECT_TRUE(p.stitch->isChecked());
    // One click makes the pending value false.
    p.stitch->click();
    waitFor([&] { return p.restarts > 0; });
    EXPECT_EQ(p.restarts, 1);
    EXPECT_TRUE(p.view->isAnimating());
    // The restarted saver reads the pending value; the file has not changed.
    EXPECT_EQ(defaults.objectForKey("stitch"), false);
    EXPECT_EQ(fileBytes(defaults.filePath()), before);

    p.clickButton("OK");
    EXPECT_EQ(p.restarts, 2);
    EXPECT_EQ(defaults.persistentObjectForKey("stitch"), false);
    // After OK no per-run argument for the key is left behind.
    EXPECT_FALSE(defaults.argumentForKey("stitch").isValid());
    defaults.removeObject("stitch");
}

TEST(LivePreview, CancelPutsThePreviewBackOnTheSavedValues)
{
    UserDefaults &defaults = UserDefaults::forDomain("org.drowsel.Patchwork");
    defaults.setObject("stitch", true);
    defaults.setArgument("count", qlonglong(4)); // a switch of this run stays in force throughout
    QByteArray before = fileBytes(defaults.filePath());
    Preview p;
    ASSERT_TRUE(p.sheet && p.stitch);
    // Three clicks leave the box unchecked, an odd count.
    p.stitch->click();
    p.stitch->click();
    p.stitch->click();
    waitFor([&] { return p.restarts > 0; });
    EXPECT_EQ(p.restarts, 1); // quick changes restart once
    EXPECT_EQ(defaults.objectForKey("stitch"), false);
    p.clickButton("Cancel");
    EXPECT_EQ(p.restarts, 2);
    // A cancelled dialog's result is 0, QDialog::Rejected.
    EXPECT_EQ(static_cast<QDialog *>(p.sheet.get())->result(), 0);
    EXPECT_EQ(defaults.objectForKey("stitch"), true);
    EXPECT_EQ(defaults.objectForKey("count"), qlonglong(4));
    EXPECT_EQ(fileBytes(defaults.filePath()), before);
    defaults.removeArgument("count");
    defaults.removeObject("stitch");
}

TEST(LivePreview, TwoSheetsOnOneSaverCancelledLeaveTheStoredValue)
{
    UserDefaults &defaults = UserDefaults::forDomain("org.drowsel.Patchwork");
    defaults.setObject("count", qlonglong(12));
    {
        Preview a, b;
        ASSERT_TRUE(a.sheet && b.sheet);
        a.type("count", "20");
        EXPECT_EQ(defaults.objectForKey("count"), qlonglong(20));
        b.type("count", "30");
        EXPECT_EQ(defaults.objectForKey("count"), qlonglong(30));
        a.clickButton("Cancel");
        // Cancelling a keeps b's pending 30; only when both are cancelled does the stored 12
        // return.
        EXPECT_EQ(defaults.objectForKey("count"), qlonglong(30));
        b.clickButton("Cancel");
        EXPECT_EQ(defaults.objectForKey("count"), qlonglong(12));
    }
    defaults.removeObject("count");
}

// A 300×200 frame beside a window, 10 pixels apart, on a screen 1000×800.
TEST(SheetPlacement, BesideThePreviewToTheRightOrElseToTheLeft)
{
    struct Case {
        const char *what;
        QRect anchor, screen, expected;
    };
    const QSize size(300, 200);
    // Right of the anchor comes first: 100+400+10 = 510. At 500+190+10 = 700 the frame ends
    // exactly at 1000; at 701 it would overrun, so it goes left at 501−10−300 = 191. Where neither
    // side fits (250..750: right ends at 1060, left starts at −60) the cases expect the right side
    // pulled back to 1000−300 = 700; likewise a bottom of 900 is pulled up to 600.
    const Case cases[] = {
        {"room on the right", QRect(100, 50, 400, 300), QRect(0, 0, 1000, 800), QRect(510, 50, 300, 200)},
        {"the right just wide enough", QRect(500, 50, 190, 300), QRect(0, 0, 1000, 800), QRect(700, 50, 300, 200)},
        {"the right a pixel short", QRect(501, 50, 190, 300), QRect(0, 0, 1000, 800), QRect(191, 50, 300, 200)},
        {"no room right, room left", QRect(500, 50, 400, 300), QRect(0, 0, 1000, 800), QRect(190, 50, 300, 200)},
        // 295 to the right, 285 to the left of a screen that starts at 100: the right, kept on the screen.
        {"on a screen further right", QRect(395, 50, 400, 300), QRect(100, 0, 1000, 800), QRect(800, 50, 300, 200)},
        {"room on neither side", QRect(250, 50, 500, 300), QRect(0, 0, 1000, 800), QRect(700, 50, 300, 200)},
        {"kept above the bottom", QRect(100, 700, 400, 300), QRect(0, 0, 1000, 800), QRect(510, 600, 300, 200)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QRect got = frameBeside(size, c.anchor, c.screen);
        EXPECT_EQ(got, c.expected) << got.x() << "," << got.y();
    }
}
