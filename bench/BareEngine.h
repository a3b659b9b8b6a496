#pragma once

#include <functional>
#include <memory>

// The Engine (BMW M3, still) built by hand and drawn by draw_engine alone, into whatever GL context is current
// when it is made: the frame without the host, to set against the frame through the host.
class BareEngine {
public:
    BareEngine(int width, int height);
    ~BareEngine();
    void draw();
    // Frames paced as the Engine paces them on screen: a frame, its swap, then the Engine's own delay (30 ms
    // after the frame), until the process is killed.
    [[noreturn]] void drawOnScreen(const std::function<void()> &swapBuffers);

private:
    struct Parts;
    std::unique_ptr<Parts> m;
};
