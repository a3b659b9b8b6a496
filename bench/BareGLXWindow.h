#pragma once

// A plain X window with a GLX context current on it: the floor a GL view on screen is measured against. Its
// header names no X type, so that files seeing the emulation's Display can use it.
class BareGLXWindow {
public:
    // Mapped and waited for; the context is current. Null when there is no X display or no visual.
    static BareGLXWindow *open(int width, int height);
    ~BareGLXWindow();
    void swapBuffers();

private:
    BareGLXWindow() = default;
    struct Parts;
    Parts *m = nullptr;
};
