// The settings window in the user's language: its title, tabs and counted minutes, and in a right-to-left
// language its layout mirrored.
#include "settings/SaverList.h"
#include "settings/SettingsWindow.h"
#include "tests/InLanguage.h"

#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

// InLanguage is declared before the window, so each window is built with that language in effect;
// the window is destroyed before the language is restored at the end of each pass.
TEST(TranslatedSettingsWindow, TitleTabsAndCountedMinutes)
{
    const struct {
        const char *language, *title, *savers, *idle, *never, *oneMinute, *fiveMinutes, *fiveMore;
    } cases[] = {
        {"de", "Bildschirmschoner", "Schoner", "Bei Inaktivität", "Nie", "1 Minute ohne Eingabe", "5 Minuten ohne Eingabe",
         "5 Minuten nach dem Start des Schoners"},
        {"fr", "Économiseur d'écran", "Économiseurs", "En cas d'inactivité", "Jamais", "1 minute sans activité",
         "5 minutes sans activité", "5 minutes après le lancement de l'économiseur"},
        {"C", "Screen Saver", "Savers", "When Idle", "Never", "1 minute without input", "5 minutes without input",
         "5 minutes after the saver starts"},
    };
    for (const auto &c : cases) {
        InLanguage in(c.language);
        SettingsWindow window(DROWSEL_BIN_DIR);
        // The title may carry the "[*]" placeholder for the modified mark, so it is removed and
        // only the translated words are compared.
        EXPECT_EQ(window.windowTitle().remove("[*]").toStdString(), c.title);
        auto *tabs = window.findChild<QTabWidget *>();
        // Asserting here ends the case before a missing tab widget is used.
        ASSERT_TRUE(tabs);
        EXPECT_EQ(tabs->tabText(0).toStdString(), c.savers);
        EXPECT_EQ(tabs->tabText(1).toStdString(), c.idle);
        auto *timeout = window.findChild<QSpinBox *>("timeout");
        auto *blank = window.findChild<QSpinBox *>("blank");
        ASSERT_TRUE(timeout && blank);
        // Values 0, 1 and 5 check three forms of the same spin box: the word for zero, the
        // singular and the plural.
        timeout->setValue(0);
        EXPECT_EQ(timeout->text().toStdString(), c.never);
        timeout->setValue(1);
        EXPECT_EQ(timeout->text().toStdString(), c.oneMinute);
        timeout->setValue(5);
        EXPECT_EQ(timeout->text().toStdString(), c.fiveMinutes);
        // The blank box counts its minutes from the saver's start, not from the last input, so its
        // five minutes read differently from the timeout's five.
        blank->setValue(5);
        EXPECT_EQ(blank->text().toStdString(), c.fiveMore);
    }
}

TEST(TranslatedSettingsWindow, RightToLeftMirrorsTheLayout)
{
    InLanguage in("ar");
    SettingsWindow window(DROWSEL_BIN_DIR);
    // The window is shown and exposed first, so that layout has placed the widgets before their
    // positions are compared.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle().remove("[*]"), QString::fromUtf8("شاشة التوقف"));
    EXPECT_TRUE(window.isRightToLeft());
    // The first tab and the saver list, first in reading order, are on the right.
    auto *bar = window.findChild<QTabBar *>();
    ASSERT_TRUE(bar);
    // In a right-to-left layout the first tab lies further right, so its x is the larger.
    EXPECT_GT(bar->tabRect(0).x(), bar->tabRect(1).x());
    QWidget *list = window.saverList();
    QWidget *preview = window.findChild<QWidget *>("preview");
    ASSERT_TRUE(list && preview);
    // mapTo with a default point gives each widget's top left in window coordinates; the list's
    // larger x puts it to the right of the preview.
    EXPECT_GT(list->mapTo(&window, QPoint()).x(), preview->mapTo(&window, QPoint()).x());
}
