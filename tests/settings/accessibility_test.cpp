// The settings window as assistive tools and the keyboard reach it, with each shipped saver's options: every
// interactive element has a name, Tab goes in reading order, and the element with the focus shows it.
#include "platform/UserDefaults.h"
#include "settings/OptionsPane.h"
#include "settings/SaverList.h"
#include "settings/SettingsWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The savers the package ships, instead of the test savers the other cases list.
// The window's choice of saver goes with them.
struct ShippedSavers {
    QByteArray old = qgetenv("DROWSEL_SAVER_PATH");
    ShippedSavers() { qputenv("DROWSEL_SAVER_PATH", DROWSEL_SAVER_DIR); }
    ~ShippedSavers()
    {
        qputenv("DROWSEL_SAVER_PATH", old);
        UserDefaults::forDomain(SettingsWindow::kDomain).removeObject("selectedSaver");
        QAccessible::setActive(false);
    }
};

bool interactive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::EditableText:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

// The interactive elements in sight that have no name, each as "role (object name)".
void collectUnnamed(QAccessibleInterface *element, QStringList *unnamed, int depth = 0)
{
    if (!element || !element->isValid() || depth > 40 || element->state().invisible)
        return;
    if (interactive(element->role()) && element->text(QAccessible::Name).trimmed().isEmpty()) {
        QObject *o = element->object();
        *unnamed << QString("%1 (%2 %3)")
                       .arg(int(element->role()))
                       .arg(o ? o->metaObject()->className() : "item", o ? o->objectName() : QString());
    }
    for (int i = 0; i < element->childCount(); ++i)
        collectUnnamed(element->child(i), unnamed, depth + 1);
}

QStringList unnamedIn(QWidget *window)
{
    QStringList unnamed;
    collectUnnamed(QAccessible::queryAccessibleInterface(window), &unnamed);
    return unnamed;
}

// The widgets Tab stops at, in the order it does.
QList<QWidget *> tabChain(QWidget *window)
{
    QList<QWidget *> chain;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()
            && w->window() == window)
            chain << w;
    return chain;
}

QString describe(QWidget *w)
{
    return QString("%1 \"%2\"").arg(w->metaObject()->className(),
                                    w->accessibleName().isEmpty() ? w->objectName() : w->accessibleName());
}

// Pairs of the chain that go against reading order: back to the left along a row, or back up a column.
QStringList againstReadingOrder(QWidget *window, const QList<QWidget *> &chain)
{
    QStringList wrong;
    for (int i = 0; i + 1 < chain.size(); ++i) {
        const QRect a(chain[i]->mapTo(window, QPoint()), chain[i]->size());
        const QRect b(chain[i + 1]->mapTo(window, QPoint()), chain[i + 1]->size());
        const int rowOverlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
        const bool sameRow = rowOverlap > std::min(a.height(), b.height()) / 2;
        const bool sameColumn = std::min(a.right(), b.right()) > std::max(a.left(), b.left());
        if ((sameRow && b.right() <= a.left()) || (sameColumn && !sameRow && b.bottom() <= a.top()))
            wrong << describe(chain[i]) + " then " + describe(chain[i + 1]);
    }
    return wrong;
}

// The Tab stops whose look does not change when they take the focus.
QStringList focusNotShown(QWidget *window, const QList<QWidget *> &chain)
{
    // As after a Tab key: styles draw focus frames for the keyboard's user.
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    QStringList hidden;
    for (QWidget *w : chain) {
        w->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        const QImage focused = w->grab().toImage();
        w->clearFocus();
        QCoreApplication::processEvents();
        if (w->grab().toImage() == focused)
            hidden << describe(w);
    }
    return hidden;
}

void expectReachable(SettingsWindow &window, const char *where)
{
    EXPECT_EQ(unnamedIn(&window).join("; ").toStdString(), "") << where;
    const QList<QWidget *> chain = tabChain(&window);
    EXPECT_GT(chain.size(), 2) << where;
    EXPECT_EQ(againstReadingOrder(&window, chain).join("; ").toStdString(), "") << where;
    EXPECT_EQ(focusNotShown(&window, chain).join("; ").toStdString(), "") << where;
}

} // namespace

TEST(SettingsAccessibility, EveryElementNamedTabInReadingOrderFocusShown)
{
    ShippedSavers shipped;
    QAccessible::setActive(true);
    SettingsWindow window(DROWSEL_BIN_DIR);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const char *saver : {"Engine", "Patchwork"}) {
        ASSERT_TRUE(window.saverList()->selectSaver(saver)) << saver;
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.options()->sheet() != nullptr; })) << saver;
        QCoreApplication::processEvents();
        expectReachable(window, saver);
    }
    // The saver rows say which saver, and what it is.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(window.saverList());
    ASSERT_TRUE(list && list->childCount() >= 2);
    QAccessibleInterface *row = nullptr;
    for (int i = 0; i < list->childCount() && !row; i++)
        if (list->child(i)->text(QAccessible::Name) == "Engine")
            row = list->child(i);
    ASSERT_TRUE(row) << "no row is named Engine";
    EXPECT_TRUE(row->text(QAccessible::Description).startsWith("A running piston engine"))
        << qPrintable(row->text(QAccessible::Description));

    window.findChild<QTabWidget *>()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    expectReachable(window, "When Idle");
}
