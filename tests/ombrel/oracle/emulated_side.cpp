// The oracle's emulation side: each case drawn by ombrel on a display of its own.
#include "tests/ombrel/oracle/EmulatedSide.h"

#include "tests/ombrel/oracle/SideRunner.h"

#include "tests/TestDisplay.h"
#include "ombrel/HackFatal.h"

// Lists the cases this side registered, in the order they registered.
std::vector<OracleCaseInfo> oracle_emulated_cases()
{
    return oracle_emulated::caseInfos();
}

// Looks the case up by name, draws it on a fresh background-filled pixmap with a default GC, and
// reads the pixels back. An unknown name, or a HackFatal thrown while drawing, sets error instead,
// and no pixels are read.
OracleDrawing oracle_emulated_draw(const std::string &name)
{
    OracleDrawing drawing;
    const oracle_emulated::Case *c = oracle_emulated::findCase(name);
    if (!c) {
        drawing.error = "no such case";
        return drawing;
    }
    TestDisplay display(kOracleSize, kOracleSize);
    Display *dpy = display.dpy;
    // Cleared before the body runs, so points named by an earlier case do not carry over.
    oracle_emulated::exactPoints().clear();
    Pixmap p = oracle_emulated::startingPixmap(dpy, display.window());
    GC gc = XCreateGC(dpy, p, 0, nullptr);
    try {
        c->body(dpy, p, gc);
        oracle_emulated::readBack(dpy, p, &drawing);
    } catch (const HackFatal &fatal) {
        drawing.error = "the run ended: " + fatal.reason;
    }
    XFreeGC(dpy, gc);
    XFreePixmap(dpy, p);
    drawing.exactPoints = oracle_emulated::exactPoints();
    return drawing;
}
