#pragma once

#include <atomic>
#include <cstdint>

// What the swap counter (preloaded into a program under measurement) keeps in a file the measuring program
// maps too: buffer swaps so far, and the process CPU time when the first swap returned (its first frame
// handed to the display server). On Wayland also the process CPU time when the compositor said it presented
// that first frame (0 until then). Counting costs the measured program no system call.
struct SwapRecord {
    std::atomic<uint64_t> swaps;
    std::atomic<int64_t> firstSwapCpuNs;
    std::atomic<int64_t> firstShownCpuNs;
};
// The environment variable that names the record's file.
constexpr const char kSwapRecordVariable[] = "DROWSEL_SWAP_RECORD";
