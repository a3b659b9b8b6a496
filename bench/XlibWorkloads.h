#pragma once

// The reference Xlib workloads (the counts, sizes, seeds and order of the ones timed against a real X
// server), defined once for the program that prints their timings and for the drawing benchmark.
#include "host/ImageViewHost.h"

#include <cstdint>
#include <functional>
#include <vector>

// The reference workloads' generator, reset at the start of each workload.
struct WorkloadRandom {
    uint32_t s = 12345;
    uint32_t next() { return (s = s * 1664525u + 1013904223u) >> 8; }
    uint32_t rnd(uint32_t n) { return next() % n; }
};

// A 1024x768 window and a pixmap of that size, both black, and a GC drawing white with GXcopy.
struct WorkloadScene {
    WorkloadScene();
    ~WorkloadScene();
    WorkloadScene(const WorkloadScene &) = delete;
    WorkloadScene &operator=(const WorkloadScene &) = delete;

    ImageDisplay display{1024, 768};
    Display *dpy = display.dpy;
    Window win = display.window();
    Pixmap pix = nullptr;
    GC gc = nullptr;
    XImage *image = nullptr; // the picture the image workloads put
};

struct Workload {
    const char *name;
    long ops; // how many operations the reference times
    bool text; // draws text: needs a GUI application for its font
    // Sets the scene up for the workload; returns what undoes it afterwards.
    std::function<std::function<void()>(WorkloadScene &, WorkloadRandom &)> setUp;
    // Operation number i.
    std::function<void(WorkloadScene &, WorkloadRandom &, long i)> op;
};

const std::vector<Workload> &xlibWorkloads();
