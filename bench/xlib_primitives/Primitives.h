#pragma once

// The primitives bench_xlib_primitives times: each primitives_*.inc is compiled twice, against libX11 and
// against the emulation, like the oracle's cases. A primitive's body is one call (or a few) drawing on the
// depth-24 pixmap d of kPrimitiveSize pixels square with gc; i counts the calls, so bodies can vary their
// positions.


constexpr int kPrimitiveSize = 400;

// Registers each primitive of a side with Google Benchmark as "<primitive>/<side>".
void register_x_primitives();
void register_emulated_primitives();
