// Test programs run with a QApplication (widgets need one) and with preferences in a fresh folder.
// Death-test children re-run this main and share their parent's folder.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");

    std::unique_ptr<QTemporaryDir> configHome;
    if (!getenv("DROWSEL_TEST_CONFIG_HOME")) {
        configHome = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/drowsel-test-XXXXXX");
        setenv("DROWSEL_TEST_CONFIG_HOME", configHome->path().toLocal8Bit().constData(), 1);
    }
    setenv("XDG_CONFIG_HOME", getenv("DROWSEL_TEST_CONFIG_HOME"), 1);
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);

    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
