#pragma once

#include <cstddef>
#include <cstdint>

// What a saver drawing in a child `drowsel` (the server) and the window showing it (the viewer) say to each
// other over a SOCK_SEQPACKET socket pair, one message per packet. Frames travel through shared memory the
// viewer makes: two buffers of width × height native 32-bit pixels (0xffRRGGBB), one after the other. The
// viewer asks for one frame at a time; the server draws it into the buffer the viewer does not show and says
// which. So the shown buffer is never written, and a viewer that stops asking stops the drawing. A frame asked
// for before the saver's own delay is over is drawn when it is due; the server says so first, so that a saver
// that asks for long pauses is not taken for a hung one.
namespace FrameLink {

enum Kind : std::uint32_t {
    NextFrame = 1, // viewer → server: draw the next frame when it is due
    FrameLater,    // server → viewer: the frame asked for is due in `laterMs` milliseconds
    FrameReady,    // server → viewer: frame `number` is in buffer `buffer` (0 or 1)
};

struct Message {
    std::uint32_t kind = 0;
    std::uint32_t buffer = 0;
    std::uint64_t number = 0;
    std::uint32_t laterMs = 0;
};

constexpr double kMinFps = 0.1;
constexpr double kMaxFps = 120;

inline std::size_t bufferBytes(int width, int height)
{
    return std::size_t(width) * std::size_t(height) * 4;
}

} // namespace FrameLink
