// The oracle's libX11 side: each case drawn by the X server named by DISPLAY (the suite's Xvfb).
#include "tests/ombrel/oracle/XSide.h"

#include "tests/ombrel/oracle/SideRunner.h"

#include <string>

namespace {

// The first X error since the case began; later ones are dropped, so the message names the
// earliest.
std::string g_xError;

// Returning lets the run go on, so the error is reported as the case's error rather than ending
// the program.
int recordError(Display *dpy, XErrorEvent *event)
{
    char text[256] = {};
    XGetErrorText(dpy, event->error_code, text, sizeof text);
    if (g_xError.empty())
        g_xError = "X error " + std::string(text) + " in request " + std::to_string(event->request_code);
    return 0;
}

Display *xDisplay()
{
    // Opened on the first call and kept for every case; when no server can be opened, null is kept
    // and each draw reports it.
    static Display *dpy = [] {
        Display *opened = XOpenDisplay(nullptr);
        if (opened)
            XSetErrorHandler(recordError);
        return opened;
    }();
    return dpy;
}

} // namespace

std::vector<OracleCaseInfo> oracle_x_cases()
{
    return oracle_x::caseInfos();
}

OracleDrawing oracle_x_draw(const std::string &name)
{
    OracleDrawing drawing;
    const oracle_x::Case *c = oracle_x::findCase(name);
    Display *dpy = xDisplay();
    if (!c || !dpy) {
        drawing.error = !c ? "no such case" : "cannot open the X display (the oracle runs under xvfb-run)";
        return drawing;
    }
    g_xError.clear();
    oracle_x::exactPoints().clear();
    Pixmap p = oracle_x::startingPixmap(dpy, DefaultRootWindow(dpy));
    GC gc = XCreateGC(dpy, p, 0, nullptr);
    c->body(dpy, p, gc);
    oracle_x::readBack(dpy, p, &drawing);
    XFreeGC(dpy, gc);
    XFreePixmap(dpy, p);
    // Makes the server process every request queued for the case, so any error they raise reaches
    // recordError before g_xError is read below.
    XSync(dpy, False);
    drawing.exactPoints = oracle_x::exactPoints();
    if (!g_xError.empty())
        drawing.error = g_xError;
    return drawing;
}
