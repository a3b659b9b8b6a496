// Resource texts turned into pixels of the display and into time intervals.
#include "host/screenhack.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

void trimTrailingBlanks(char *text)
{
    size_t n = strlen(text);
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t'))
        text[--n] = '\0';
}

bool isBackgroundClass(const char *res_class)
{
    static const char kSuffix[] = "Background";
    const size_t suffixLength = sizeof(kSuffix) - 1;
    if (!res_class)
        return false;
    size_t n = strlen(res_class);
    return n >= suffixLength && strcasecmp(res_class + n - suffixLength, kSuffix) == 0;
}

// The fields of an interval text; the first pattern that fits decides, and only blanks may follow it.
bool scanInterval(const char *text, bool seconds_default_p, unsigned int &h, unsigned int &m, unsigned int &s)
{
    char trailing;
    h = m = s = 0;
    if (sscanf(text, " %u : %2u : %2u %c", &h, &m, &s, &trailing) == 3)
        return true;
    h = m = s = 0;
    if (sscanf(text, " : %2u : %2u %c", &m, &s, &trailing) == 2)
        return true;
    m = s = 0;
    if (sscanf(text, " %u : %2u %c", &m, &s, &trailing) == 2)
        return true;
    m = s = 0;
    if (sscanf(text, " : %2u %c", &s, &trailing) == 1)
        return true;
    s = 0;
    if (sscanf(text, " %u %c", &s, &trailing) == 1) {
        if (!seconds_default_p) {
            m = s;
            s = 0;
        }
        return true;
    }
    return false;
}

} // namespace

unsigned long get_pixel_resource(Display *dpy, Colormap cmap, const char *name, const char *res_class)
{
    bool messageStarted = false;
    if (char *text = get_string_resource(dpy, name, res_class)) {
        trimTrailingBlanks(text);
        XColor color;
        if (!XParseColor(dpy, cmap, text, &color)) {
            fprintf(stderr, "%s: can't parse color %s", progname, text);
            messageStarted = true;
        } else if (!XAllocColor(dpy, cmap, &color)) {
            fprintf(stderr, "%s: couldn't allocate color %s", progname, text);
            messageStarted = true;
        } else {
            free(text);
            return color.pixel;
        }
        free(text);
    }

    // Backgrounds fall back to black, everything else to white.
    bool black = isBackgroundClass(res_class);
    const char *fallbackName = black ? "black" : "white";
    if (messageStarted)
        fprintf(stderr, ": using %s.\n", fallbackName);

    XColor fallback;
    fallback.pixel = 0;
    fallback.red = fallback.green = fallback.blue = black ? 0 : 0xffff;
    fallback.flags = DoRed | DoGreen | DoBlue;
    fallback.pad = 0;
    if (XAllocColor(dpy, cmap, &fallback))
        return fallback.pixel;
    fprintf(stderr, "%s: couldn't allocate %s either!\n", progname, fallbackName);
    return 0;
}

int parse_time(const char *string, Bool seconds_default_p, Bool silent_p)
{
    unsigned int h, m, s;
    bool parsed = scanInterval(string, seconds_default_p, h, m, s);

    // A signed number is not an interval (the unsigned fields would take "-5" as a huge count), and an
    // interval must fit the result.
    unsigned long long total = s + 60ull * m + 3600ull * h;
    if (!parsed || strchr(string, '-') || total > 0x7fffffffull) {
        if (!silent_p)
            fprintf(stderr, "%s: invalid time interval specification \"%s\".\n", progname, string);
        return -1;
    }
    if (s >= 60 && (h != 0 || m != 0)) {
        if (!silent_p)
            fprintf(stderr, "%s: seconds > 59 in \"%s\".\n", progname, string);
        return -1;
    }
    if (m >= 60 && h != 0) {
        if (!silent_p)
            fprintf(stderr, "%s: minutes > 59 in \"%s\".\n", progname, string);
        return -1;
    }
    return int(total);
}

unsigned int get_time_resource(Display *dpy, const char *name, const char *res_class, Bool sec_p)
{
    char *text = get_string_resource(dpy, name, res_class);
    if (!text)
        return 0;
    int seconds = parse_time(text, sec_p, False);
    free(text);
    return seconds < 0 ? 0 : unsigned(seconds);
}

unsigned int get_seconds_resource(Display *dpy, const char *name, const char *res_class)
{
    return get_time_resource(dpy, name, res_class, True);
}

unsigned int get_minutes_resource(Display *dpy, const char *name, const char *res_class)
{
    return get_time_resource(dpy, name, res_class, False);
}
