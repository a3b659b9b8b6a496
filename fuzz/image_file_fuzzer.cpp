// Picture files on arbitrary bytes, through the loader hacks call: a file is drawn whole or not at all,
// and nothing is read or written outside a buffer.
#include <drowsel/grabscreen.h>
#include "platform/PlatformLog.h"
#include "tests/TestDisplay.h"

#include <QImageReader>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Made in a file of its own: Qt's GUI application header and the emulated Xlib both name a Display.
void startGuiApplication(int &argc, char **argv);

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    startGuiApplication(*argc, *argv);
    // Keep decodes small enough to fuzz quickly; the loader's own size limit has its own tests.
    QImageReader::setAllocationLimit(64);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static ImageDisplay display(8, 8);
    static const std::string path = "/tmp/drowsel-image-fuzz-" + std::to_string(getpid());
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    Pixmap p = XCreatePixmap(display.dpy, display.window(), 48, 32, 32);
    XRectangle geom;
    if (drowsel_load_image_file(XDefaultScreenOfDisplay(display.dpy), display.window(), p, path.c_str(), &geom)) {
        DROWSEL_ASSERT(geom.width <= 48 && geom.height <= 32, "picture of %dx%d larger than its pixmap", geom.width,
                       geom.height);
    }
    XFreePixmap(display.dpy, p);
    return 0;
}
