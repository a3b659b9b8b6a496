/*
 * Compiles the primitive registration against the emulated Xlib, in namespace primitives_emulated.
 */
#pragma once

#include <vector>

#include <drowsel/ombrel.h>

#define PRIMITIVE_SIDE primitives_emulated
#include "bench/xlib_primitives/PrimitiveSide.h"
