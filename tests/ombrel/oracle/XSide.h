#pragma once

// The libX11 side of the oracle: cases drawn by the X server the tests run on.
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#define ORACLE_SIDE oracle_x
#include "tests/ombrel/oracle/OracleSide.h"
