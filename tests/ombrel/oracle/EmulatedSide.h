#pragma once

// The emulation's side of the oracle: the same cases drawn by ombrel.
#include <vector>

#include <drowsel/ombrel.h>

#define ORACLE_SIDE oracle_emulated
#include "tests/ombrel/oracle/OracleSide.h"
