#pragma once

// What lets the hack interface read the same from C (C99 and later) and C++.
//
// Every function and variable here has C linkage, so a hack written in either language calls the same
// symbols. The emulated X and GLX names (XDrawLine, glXSwapBuffers, ...) are given an assembler name of
// their own, "ombrel_" + the X name, so they never define, import or interpose the real libX11's or
// libGL's symbols that a toolkit may have loaded into the same process.

#ifdef __cplusplus
#define DROWSEL_BEGIN_DECLS extern "C" {
#define DROWSEL_END_DECLS }
// C++ keeps the fixed underlying types the enumerations had; C enumerators are int.
#define DROWSEL_ENUM_BASE(type) : type
#else
#define DROWSEL_BEGIN_DECLS
#define DROWSEL_END_DECLS
#define DROWSEL_ENUM_BASE(type)
#endif

// The symbol the emulation defines for an X or GLX name: declare as
//   int XDrawLine(Display *, Drawable, GC, int, int, int, int) OMBREL_SYMBOL(XDrawLine);
#define OMBREL_SYMBOL(name) __asm__("ombrel_" #name)

// Marks the symbols a saver bundle exports: its function table (and, in C++, its principal class factory).
#define DROWSEL_EXPORT __attribute__((visibility("default")))

// Functions that end the run or the program and do not return.
#define DROWSEL_NORETURN __attribute__((noreturn))
