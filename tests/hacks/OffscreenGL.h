#pragma once

#include <memory>

// A current compatibility-profile GL context drawing into a framebuffer object of the given size, for
// tests of GL drawing. Kept apart from the emulated Xlib's headers, which clash with Qt's GUI ones.
class OffscreenGL {
public:
    OffscreenGL(int width, int height);
    ~OffscreenGL();
    bool ok() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
