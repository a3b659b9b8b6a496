#include <QApplication>

#include <cstdlib>

// Widgets need a QApplication; without a display the offscreen platform stands in.
void startWidgetApplication(int &argc, char **argv)
{
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
}
