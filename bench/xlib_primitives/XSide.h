/*
 * Compiles the primitive registration against libX11's headers, in namespace primitives_x.
 */
#pragma once

#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#define PRIMITIVE_SIDE primitives_x
#include "bench/xlib_primitives/PrimitiveSide.h"
