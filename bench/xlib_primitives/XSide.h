#pragma once

#include <vector>

#include <X11/Xlib.h>

#define PRIMITIVE_SIDE primitives_x
#include "bench/xlib_primitives/PrimitiveSide.h"
