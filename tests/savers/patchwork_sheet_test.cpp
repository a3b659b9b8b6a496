// Patchwork's preferences sheet as the user sees it. With DROWSEL_SCREENSHOT_DIR set, the picture is
// also written there (patchwork-sheet.png) to be looked at.
#include "platform/ScreenSaverView.h"
#include "tests/TestSupport.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

bool isLinkBlue(QRgb c)
{
    return qBlue(c) > qRed(c) + 60 && qBlue(c) > qGreen(c) + 20;
}

} // namespace

TEST(PatchworkSheet, ControlsInsideTheWindowAndLinksBlue)
{
    auto view = TestSupport::makeView(TestSupport::saverPath("Patchwork"));
    ASSERT_TRUE(view);
    std::unique_ptr<QWidget> sheet(view->configureSheet());
    ASSERT_TRUE(sheet);
    sheet->setAttribute(Qt::WA_DontShowOnScreen);
    sheet->show();
    QCoreApplication::processEvents();
    QImage shot = sheet->grab().toImage();
    if (!qEnvironmentVariableIsEmpty("DROWSEL_SCREENSHOT_DIR"))
        shot.save(qEnvironmentVariable("DROWSEL_SCREENSHOT_DIR") + "/patchwork-sheet.png");

    // Nothing is cut off: every visible widget lies wholly inside the window.
    QRect window = sheet->rect();
    for (QWidget *w : sheet->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->parentWidget()->inherits("QComboBox"))
            continue;
        QRect r(w->mapTo(sheet.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(window.contains(r)) << w->metaObject()->className() << " at " << r.x() << "," << r.y() << " "
                                        << r.width() << "x" << r.height();
    }
    // The three buttons share one row at the bottom.
    int row = -1;
    for (QAbstractButton *b : sheet->findChildren<QAbstractButton *>()) {
        if (b->text() != "OK" && b->text() != "Cancel" && b->text() != "Reset to Defaults")
            continue;
        int bottom = b->mapTo(sheet.get(), QPoint(0, b->height())).y();
        if (row < 0)
            row = bottom;
        EXPECT_EQ(bottom, row) << b->text().toStdString();
    }
    // The reference in the description is drawn as a blue link.
    QLabel *description = nullptr;
    for (QLabel *l : sheet->findChildren<QLabel *>())
        if (l->textFormat() == Qt::RichText)
            description = l;
    ASSERT_TRUE(description);
    EXPECT_NE(description->text().indexOf("Wikipedia: &quot;Patchwork&quot;"), -1);
    QImage text = description->grab().toImage();
    int blue = 0;
    for (int y = 0; y < text.height(); ++y)
        for (int x = 0; x < text.width(); ++x)
            blue += isLinkBlue(text.pixel(x, y));
    EXPECT_GT(blue, 20);
}
