#pragma once

// Chooses Qt's platform for the session the program was started in, before the application is made: Qt's
// Wayland platform when WAYLAND_DISPLAY is set, else X11 ("xcb") when DISPLAY is. An explicit QT_QPA_PLATFORM
// is left as it is (QT_QPA_PLATFORM=xcb runs under XWayland). Without either variable nothing is chosen.
void chooseSessionPlatform();
