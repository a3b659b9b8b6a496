#pragma once

// What a cases_*.inc file is written with. Included by a side after its own Xlib header, with ORACLE_SIDE
// naming the side's namespace; the case bodies see dpy, d (the depth-24 pixmap) and gc (a GC made with no
// values, so X's defaults).
//
//   ORACLE_CASE(fill_rectangle) { XFillRectangle(dpy, d, gc, 10, 10, 20, 20); }
//   ORACLE_CASE_NEAR(thin_line) { XDrawLine(dpy, d, gc, 3, 4, 90, 50); ORACLE_EXACT_AT(90, 50); }

#include "tests/ombrel/oracle/Oracle.h"

#include <vector>

#ifndef ORACLE_SIDE
#error "ORACLE_SIDE names the namespace of the side that includes this"
#endif

namespace ORACLE_SIDE {

using CaseBody = void (*)(Display *dpy, Drawable d, GC gc);

struct Case {
    const char *name;
    OracleTolerance tolerance;
    CaseBody body;
};

std::vector<Case> &registry();
// The points the running case requires exact.
std::vector<std::pair<int, int>> &exactPoints();

struct Registrar {
    Registrar(const char *name, OracleTolerance tolerance, CaseBody body)
    {
        registry().push_back({name, tolerance, body});
    }
};

} // namespace ORACLE_SIDE

#define ORACLE_CASE_WITH(name, tolerance)                                                                      \
    static void oracle_case_##name(Display *, Drawable, GC);                                                   \
    static const ORACLE_SIDE::Registrar oracle_registrar_##name(#name, tolerance, oracle_case_##name);        \
    static void oracle_case_##name([[maybe_unused]] Display *dpy, [[maybe_unused]] Drawable d,                 \
                                   [[maybe_unused]] GC gc)
#define ORACLE_CASE(name) ORACLE_CASE_WITH(name, OracleTolerance::Exact)
#define ORACLE_CASE_NEAR(name) ORACLE_CASE_WITH(name, OracleTolerance::Near)
#define ORACLE_EXACT_AT(x, y) ORACLE_SIDE::exactPoints().push_back({(x), (y)})
