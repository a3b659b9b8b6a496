// Message: a text the user typed, or what a command of theirs prints, shown large in a system font and
// gliding about the screen. Drawn with Xlib calls only. The command runs without a shell, its output
// bounded and its time limited, and never holds up a frame.
#include "command_output.h"

#include <drowsel/latin1.h>
#include <drowsel/screenhack.h>
#include <drowsel/yarandom.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Shows the user's text, or their command's output, as large Latin-1 lines that drift and bounce
// about the window. message_init reads the resources, splits the command line and starts the
// command. Each message_draw polls the command through followCommand, redoes the layout when
// fontSize is 0, moves the block by elapsed time, erases the rectangle drawn last and draws the
// lines. Output replaces the lines only when it is non-empty, and the command runs again every
// refresh seconds.
const char *const message_defaults[] = {
    ".background: black",
    ".foreground: #E0E0E0",
    "*delay:      30000",
    "*text:       Drowsel",
    "*program:    ",
    "*face:       DejaVu Sans",
    "*refresh:    60",
    "*timeout:    5",
    nullptr,
};

const XrmOptionDescRec message_options[] = {
    {"-text", ".text", XrmoptionSepArg, nullptr},
    {"-program", ".program", XrmoptionSepArg, nullptr},
    {"-face", ".face", XrmoptionSepArg, nullptr},
    {"-refresh", ".refresh", XrmoptionSepArg, nullptr},
    {"-timeout", ".timeout", XrmoptionSepArg, nullptr},
    {"-foreground", ".foreground", XrmoptionSepArg, nullptr},
    {"-background", ".background", XrmoptionSepArg, nullptr},
    {"-delay", ".delay", XrmoptionSepArg, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// A command's output beyond this is not read, and beyond these lines and columns not shown.
constexpr std::size_t kOutputLimit = 16 * 1024;
constexpr std::size_t kMaxLines = 12, kMaxColumns = 160;

double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// One window's state. fontSize 0 marks the layout as stale, and drawn is the last rectangle
// painted, which the next frame erases.
struct State {
    int width = 0, height = 0;
    int delay = 30000;
    GC gc = nullptr;
    unsigned long foreground = 0, background = 0;
    std::string face, text, program;
    double refresh = 60, timeout = 5;

    std::vector<std::string> argv;
    CommandOutput command;
    bool running = false;
    double nextRun = 0;

    std::vector<std::string> lines; // Latin-1, what is shown
    XFontStruct *font = nullptr;
    int fontSize = 0, blockWidth = 0, blockHeight = 0;
    double x = 0, y = 0, dx = 1, dy = 1, lastFrame = 0;
    XRectangle drawn = {0, 0, 0, 0};
};

char *resource(Display *dpy, const char *name, const char *cls)
{
    return get_string_resource(dpy, name, cls);
}

// A missing resource reads as empty; the returned string is freed once it has been copied.
std::string stringResource(Display *dpy, const char *name, const char *cls)
{
    char *s = resource(dpy, name, cls);
    std::string v = s ? s : "";
    free(s);
    return v;
}

// Keeps up to 12 lines, with tabs turned into spaces and other control bytes dropped, then
// converts each to Latin-1 and cuts it to 160 bytes; trailing empty lines are removed.
// "hi\tthere\n\n" becomes the single line "hi there". If the lines are unchanged and a font is
// loaded, the current layout is kept.
void setLines(Display *dpy, State &st, const std::string &utf8)
{
    std::vector<std::string> lines;
    std::istringstream in(utf8);
    for (std::string line; lines.size() < kMaxLines && std::getline(in, line);) {
        std::replace(line.begin(), line.end(), '\t', ' ');
        line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return (unsigned char)c < ' '; }),
                   line.end());
        drowsel_utf8_to_latin1(line.data());
        // Takes the length up to the first NUL, so a conversion that writes a shorter string in
        // place is reflected.
        line.resize(std::strlen(line.c_str()));
        if (line.size() > kMaxColumns)
            line.resize(kMaxColumns);
        lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    if (lines == st.lines && st.font)
        return;
    st.lines = lines;
    st.fontSize = 0; // lay out again
}

// Tries the face name with the pixel size, then an XLFD pattern whose point-size field is
// pixels*10 tenths; returns null if neither loads.
XFontStruct *loadFace(Display *dpy, const std::string &face, int pixels)
{
    std::string name = face + " " + std::to_string(pixels);
    if (XFontStruct *font = XLoadQueryFont(dpy, name.c_str()))
        return font;
    std::fprintf(stderr, "%s: no font \"%s\"; using a sans-serif one\n", progname, face.c_str());
    name = "-*-helvetica-medium-r-normal-*-*-" + std::to_string(pixels * 10) + "-*-*-*-*-iso8859-1";
    return XLoadQueryFont(dpy, name.c_str());
}

// The largest size (up to a fifth of the height a line) at which the block fits in 80% of the window.
void layOut(Display *dpy, State &st)
{
    // Starts at a fifth of the height, and up to three loads shrink it by the fit. A height of
    // 1000 gives 200; a 2000-pixel block in a 1600-pixel width has fit 1280/2000 = 0.64, so the
    // next size is 128. The floor is 8.
    int size = std::max(8, st.height / 5);
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (st.font)
            XFreeFont(dpy, st.font);
        st.font = loadFace(dpy, st.face, size);
        // Without a font, fontSize stays 0, so the next frame tries again.
        if (!st.font)
            return;
        st.blockWidth = 0;
        for (const std::string &line : st.lines)
            st.blockWidth = std::max(st.blockWidth, XTextWidth(st.font, line.data(), int(line.size())));
        st.blockHeight = int(st.lines.size()) * (st.font->ascent + st.font->descent);
        double fit = std::min(0.8 * st.width / std::max(1, st.blockWidth), 0.8 * st.height / std::max(1, st.blockHeight));
        if (fit >= 1.0 || size <= 8)
            break;
        size = std::max(8, int(size * fit));
    }
    st.fontSize = size;
    // Keeps the block inside the window at its new size.
    st.x = std::min(st.x, double(std::max(0, st.width - st.blockWidth)));
    st.y = std::min(st.y, double(std::max(0, st.height - st.blockHeight)));
}

void runCommand(State &st)
{
    std::string reason;
    st.running = st.command.start(st.argv, st.timeout, kOutputLimit, &reason);
    if (!st.running)
        std::fprintf(stderr, "%s: cannot run \"%s\": %s\n", progname, st.program.c_str(), reason.c_str());
    // Counted from this start, whether or not the command ran.
    st.nextRun = now() + st.refresh;
}

// Takes the command's output once it has finished, or been ended: what it printed is shown; a command that
// printed nothing leaves the text as it was.
void followCommand(Display *dpy, State &st)
{
    if (st.running && st.command.poll()) {
        st.running = false;
        if (st.command.timedOut())
            std::fprintf(stderr, "%s: \"%s\" took longer than %g seconds; ended\n", progname, st.program.c_str(),
                         st.timeout);
        else if (st.command.truncated())
            std::fprintf(stderr, "%s: \"%s\" printed more than %zu bytes; ended\n", progname, st.program.c_str(),
                         kOutputLimit);
        // Partial output from a command that was ended is still shown.
        if (!st.command.output().empty())
            setLines(dpy, st, st.command.output());
    }
    // A refresh of 0 or less runs the command only once.
    if (!st.running && !st.argv.empty() && st.refresh > 0 && now() >= st.nextRun)
        runCommand(st);
}

void *message_init(Display *dpy, Window window, void *)
{
    auto *st = new State;
    XWindowAttributes xgwa;
    XGetWindowAttributes(dpy, window, &xgwa);
    st->width = xgwa.width;
    st->height = xgwa.height;
    st->foreground = get_pixel_resource(dpy, xgwa.colormap, "foreground", "Foreground");
    st->background = get_pixel_resource(dpy, xgwa.colormap, "background", "Background");
    st->delay = std::max(0, get_integer_resource(dpy, "delay", "Integer"));
    st->face = stringResource(dpy, "face", "Face");
    if (st->face.empty())
        st->face = "DejaVu Sans";
    st->text = stringResource(dpy, "text", "Text");
    st->program = stringResource(dpy, "program", "Program");
    st->refresh = get_float_resource(dpy, "refresh", "Refresh");
    // Keeps the timeout within 0.1 to 600 seconds.
    st->timeout = std::clamp(get_float_resource(dpy, "timeout", "Timeout"), 0.1, 600.0);

    XGCValues gcv;
    gcv.foreground = st->foreground;
    st->gc = XCreateGC(dpy, window, GCForeground, &gcv);
    XSetWindowBackground(dpy, window, st->background);
    XClearWindow(dpy, window);

    // Shown until (and unless) the command prints something.
    setLines(dpy, *st, st->text);
    if (!st->program.empty()) {
        st->argv = splitCommandLine(st->program);
        if (st->argv.empty())
            std::fprintf(stderr, "%s: cannot run \"%s\": unbalanced quotes\n", progname, st->program.c_str());
        else
            runCommand(*st);
    }
    // Starts in the top-left quarter, heading diagonally in one of four directions.
    st->x = ya_random() % std::max(1, st->width / 2);
    st->y = ya_random() % std::max(1, st->height / 2);
    st->dx = ya_random() % 2 ? 1 : -1;
    st->dy = ya_random() % 2 ? 1 : -1;
    st->lastFrame = now();
    return st;
}

unsigned long message_draw(Display *dpy, Window window, void *closure)
{
    State &st = *static_cast<State *>(closure);
    followCommand(dpy, st);
    if (st.fontSize == 0)
        layOut(dpy, st);

    // A tenth of the height a second, bouncing off the edges.
    const double t = now(), step = std::min(0.25, t - st.lastFrame) * std::max(20, st.height / 10);
    // Elapsed time is capped at 0.25 s, so a stall cannot make the block jump. At height 1080 the
    // speed is 108 pixels a second, so a 30 ms frame moves 3.24 across and 2.27 down.
    st.lastFrame = t;
    const double roomX = std::max(0, st.width - st.blockWidth), roomY = std::max(0, st.height - st.blockHeight);
    st.x += st.dx * step;
    st.y += st.dy * step * 0.7;
    // Past an edge, the direction flips and the position is clamped back inside.
    if (st.x < 0 || st.x > roomX) {
        st.dx = -st.dx;
        st.x = std::clamp(st.x, 0.0, roomX);
    }
    if (st.y < 0 || st.y > roomY) {
        st.dy = -st.dy;
        st.y = std::clamp(st.y, 0.0, roomY);
    }

    XSetForeground(dpy, st.gc, st.background);
    // Erases the last frame's rectangle, margin included, before any early return.
    XFillRectangle(dpy, window, st.gc, st.drawn.x, st.drawn.y, st.drawn.width, st.drawn.height);
    if (!st.font)
        return st.delay;
    XSetForeground(dpy, st.gc, st.foreground);
    XSetFont(dpy, st.gc, st.font->fid);
    const int lineHeight = st.font->ascent + st.font->descent, x = int(st.x), y = int(st.y);
    for (std::size_t i = 0; i < st.lines.size(); ++i) {
        const std::string &line = st.lines[i];
        int w = XTextWidth(st.font, line.data(), int(line.size()));
        // Each line is centred within the block's width, with its baseline one ascent below the
        // line's top.
        XDrawString(dpy, window, st.gc, x + (st.blockWidth - w) / 2, y + int(i) * lineHeight + st.font->ascent,
                    line.data(), int(line.size()));
    }
    // Erase margin: a size of 128 gives 34 pixels.
    const int margin = st.fontSize / 4 + 2;
    st.drawn = {short(x - margin), short(y - margin), (unsigned short)(st.blockWidth + 2 * margin),
                (unsigned short)(st.blockHeight + 2 * margin)};
    return st.delay;
}

void message_reshape(Display *dpy, Window window, void *closure, unsigned int width, unsigned int height)
{
    State &st = *static_cast<State *>(closure);
    st.width = int(width);
    st.height = int(height);
    // Forces a new layout at the new size; the window has just been cleared, so there is nothing
    // to erase.
    st.fontSize = 0;
    st.drawn = {0, 0, 0, 0};
    XClearWindow(dpy, window);
}

Bool message_event(Display *, Window, void *, XEvent *)
{
    return False;
}

void message_free(Display *dpy, Window, void *closure)
{
    State *st = static_cast<State *>(closure);
    if (st->font)
        XFreeFont(dpy, st->font);
    XFreeGC(dpy, st->gc);
    delete st; // ends a command still running
}

} // namespace

extern "C" {
// The table the host loads, giving the saver's name, defaults, options and callbacks.
DROWSEL_EXPORT drowsel_function_table message_drowsel_function_table = {
    "Message", message_defaults, message_options, nullptr, nullptr, message_init, message_draw,
    message_reshape, message_event, message_free, nullptr, nullptr, nullptr,
};
}
