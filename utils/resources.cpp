// Resource texts turned into pixels of the display and into time intervals.
#include <drowsel/screenhack.h>
#include "platform/PlatformLog.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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

// Interval texts are read the way scanf reads " %u : %2u : %2u %c" and its shorter siblings: white space
// of any kind may stand wherever the pattern has a blank and before each number; a number may carry a
// sign; a width counts the sign and digits; the pattern fits only when nothing but white space follows.
// A field that does not fit an unsigned int (a negative one included) is refused rather than wrapped.
struct IntervalScanner {
    const char *p;

    void skipSpace()
    {
        while (isspace((unsigned char)*p))
            ++p;
    }

    bool literal(char c)
    {
        skipSpace();
        if (*p != c)
            return false;
        ++p;
        return true;
    }

    // maxWidth 0: no limit.
    bool number(size_t maxWidth, unsigned int &value)
    {
        skipSpace();
        size_t width = 0;
        auto room = [&] { return maxWidth == 0 || width < maxWidth; };
        bool negative = false;
        if ((*p == '+' || *p == '-') && room()) {
            negative = *p == '-';
            ++p;
            ++width;
        }
        unsigned long long v = 0;
        size_t digits = 0;
        for (; isdigit((unsigned char)*p) && room(); ++p, ++width, ++digits) {
            v = v * 10 + unsigned(*p - '0');
            if (v > 0xffffffffull)
                return false;
        }
        if (digits == 0 || (negative && v != 0))
            return false;
        value = unsigned(v);
        return true;
    }

    bool atEnd()
    {
        skipSpace();
        return *p == '\0';
    }
};

// The first of the five patterns that fits decides; a lone number is seconds or minutes.
bool scanInterval(const char *text, bool seconds_default_p, unsigned int &h, unsigned int &m, unsigned int &s)
{
    h = m = s = 0;
    IntervalScanner in{text};
    if (in.number(0, h) && in.literal(':') && in.number(2, m) && in.literal(':') && in.number(2, s) && in.atEnd())
        return true;
    h = m = s = 0;
    in = {text};
    if (in.literal(':') && in.number(2, m) && in.literal(':') && in.number(2, s) && in.atEnd())
        return true;
    m = s = 0;
    in = {text};
    if (in.number(0, m) && in.literal(':') && in.number(2, s) && in.atEnd())
        return true;
    m = s = 0;
    in = {text};
    if (in.literal(':') && in.number(2, s) && in.atEnd())
        return true;
    s = 0;
    in = {text};
    if (in.number(0, s) && in.atEnd()) {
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
    std::string problem;
    if (char *text = get_string_resource(dpy, name, res_class)) {
        trimTrailingBlanks(text);
        XColor color;
        if (!XParseColor(dpy, cmap, text, &color)) {
            problem = std::string("can't parse color ") + text;
        } else if (!XAllocColor(dpy, cmap, &color)) {
            problem = std::string("couldn't allocate color ") + text;
        } else {
            free(text);
            return color.pixel;
        }
        free(text);
    }

    // Backgrounds fall back to black, everything else to white.
    bool black = isBackgroundClass(res_class);
    const char *fallbackName = black ? "black" : "white";
    if (!problem.empty())
        platform_log("%s: %s: using %s.", progname, problem.c_str(), fallbackName);

    XColor fallback;
    fallback.pixel = 0;
    fallback.red = fallback.green = fallback.blue = black ? 0 : 0xffff;
    fallback.flags = DoRed | DoGreen | DoBlue;
    fallback.pad = 0;
    if (XAllocColor(dpy, cmap, &fallback))
        return fallback.pixel;
    platform_log("%s: couldn't allocate %s either!", progname, fallbackName);
    return 0;
}

int parse_time(const char *string, Bool seconds_default_p, Bool silent_p)
{
    unsigned int h, m, s;
    bool parsed = scanInterval(string, seconds_default_p, h, m, s);

    // The interval must fit the result.
    unsigned long long total = s + 60ull * m + 3600ull * h;
    if (!parsed || total > 0x7fffffffull) {
        if (!silent_p)
            platform_log("%s: invalid time interval specification \"%s\".", progname, string);
        return -1;
    }
    if (s >= 60 && (h != 0 || m != 0)) {
        if (!silent_p)
            platform_log("%s: seconds > 59 in \"%s\".", progname, string);
        return -1;
    }
    if (m >= 60 && h != 0) {
        if (!silent_p)
            platform_log("%s: minutes > 59 in \"%s\".", progname, string);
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
