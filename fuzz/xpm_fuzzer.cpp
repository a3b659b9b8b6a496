// The XPM decoder on arbitrary data: the input's lines are the picture's strings. Malformed pictures
// must be refused with a message, never read or write outside a buffer.
#include "tests/TestDisplay.h"
#include "utils/minixpm_private.h"


#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Made in a file of its own: Qt's GUI application header and the emulated Xlib both name a Display.
void startGuiApplication(int &argc, char **argv);

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    startGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static ImageDisplay display(8, 8);
    // Each line its own allocation, so that reading past one's end is caught.
    std::vector<std::unique_ptr<char[]>> owned;
    std::vector<const char *> lines;
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == '\n') {
            size_t n = i - start;
            owned.emplace_back(new char[n + 1]);
            memcpy(owned.back().get(), data + start, n);
            owned.back()[n] = '\0';
            lines.push_back(owned.back().get());
            start = i + 1;
        }
    }
    lines.push_back(nullptr);
    // Big pictures are only slow, not interesting: their limits have their own tests.
    int w = 0, h = 0;
    if (sscanf(lines[0], "%d %d", &w, &h) == 2 && long(w) * long(h) > (1L << 20))
        return 0;
    for (int depth : {32, 1}) {
        int width, height, npixels;
        unsigned long *pixels = nullptr;
        unsigned char *mask = nullptr;
        std::string error;
        XImage *image = minixpm_decode(display.dpy, nullptr, nullptr, depth, 0xff000000, lines.data(), &width, &height,
                                       &pixels, &npixels, &mask, &error);
        if (image) {
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    (void)XGetPixel(image, x, y);
            XDestroyImage(image);
        }
        free(pixels);
        free(mask);
    }
    return 0;
}
