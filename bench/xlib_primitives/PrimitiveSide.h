#pragma once

// What a primitives_*.inc file is written with, included by a side after its own Xlib header with
// PRIMITIVE_SIDE naming the side's namespace.
//
//   BENCH_PRIMITIVE(fill_rectangle) { XFillRectangle(dpy, d, gc, i % 300, 20, 50, 50); }
//   BENCH_PRIMITIVE_SETUP(tiled_fill, { XSetFillStyle(dpy, gc, FillTiled); }) { XFillRectangle(...); }

#include "bench/xlib_primitives/Primitives.h"

#include <vector>

namespace PRIMITIVE_SIDE {

using PrimitiveBody = void (*)(Display *dpy, Drawable d, GC gc, int i);

struct Primitive {
    const char *name;
    PrimitiveBody setup; // once before timing, may be null
    PrimitiveBody body;
};

std::vector<Primitive> &primitives();

struct PrimitiveRegistrar {
    PrimitiveRegistrar(const char *name, PrimitiveBody setup, PrimitiveBody body)
    {
        primitives().push_back({name, setup, body});
    }
};

} // namespace PRIMITIVE_SIDE

// The setup block is the macro's last argument, so that it may hold commas.
#define BENCH_PRIMITIVE_SETUP(name, ...)                                                                       \
    static void primitive_setup_##name([[maybe_unused]] Display *dpy, [[maybe_unused]] Drawable d,             \
                                       [[maybe_unused]] GC gc, int) __VA_ARGS__                                 \
    static void primitive_##name(Display *, Drawable, GC, int);                                                \
    static const PRIMITIVE_SIDE::PrimitiveRegistrar primitive_registrar_##name(#name, primitive_setup_##name,  \
                                                                              primitive_##name);              \
    static void primitive_##name([[maybe_unused]] Display *dpy, [[maybe_unused]] Drawable d,                   \
                                 [[maybe_unused]] GC gc, [[maybe_unused]] int i)
#define BENCH_PRIMITIVE(name) BENCH_PRIMITIVE_SETUP(name, {})
