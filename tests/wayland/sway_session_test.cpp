#include "tests/TestSway.h"

#include <gtest/gtest.h>

#include <QJsonObject>

// The session the Wayland tests stand on: its outputs are there at the size asked, pictures of them can be
// taken, and outputs can be added.
TEST(HeadlessSwayTest, OutputsCanBeAddedAndPictured)
{
    HeadlessSway sway(2);
    if (!sway.started())
        GTEST_SKIP() << sway.whyNot().toStdString();
    QStringList names;
    for (const QJsonValue &o : sway.query("get_outputs")) {
        const QJsonObject rect = o.toObject().value("rect").toObject();
        names << o.toObject().value("name").toString();
        EXPECT_EQ(rect.value("width").toInt(), 1280);
        EXPECT_EQ(rect.value("height").toInt(), 720);
    }
    ASSERT_EQ(names.size(), 2) << sway.log().toStdString();
    const QImage second = sway.grab(names[1]);
    EXPECT_EQ(second.size(), QSize(1280, 720));

    const QString third = sway.createOutput();
    ASSERT_FALSE(third.isEmpty());
    EXPECT_EQ(sway.query("get_outputs").size(), 3);
    EXPECT_EQ(sway.grab(third).size(), QSize(1280, 720));
    EXPECT_TRUE(sway.movePointer(5, 5));
}
