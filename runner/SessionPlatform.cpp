#include "runner/SessionPlatform.h"

#include <QByteArray>

void chooseSessionPlatform()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    // Left to itself, Qt would pick X11 inside a Wayland session whenever XWayland offers a DISPLAY.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", QByteArray("wayland"));
    else if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", QByteArray("xcb"));
}
