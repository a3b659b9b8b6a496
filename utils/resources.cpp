// Resource texts turned into pixels of the display and into time intervals.
#include <drowsel/screenhack.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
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
// One field of an interval: digits between optional blanks, at most `maxDigits` of them (0: any number)
// and no larger than an unsigned int. Anything else, an overflow included, is refused.
bool scanField(const std::string &field, size_t maxDigits, unsigned int &value)
{
    size_t begin = field.find_first_not_of(" \t\n"), end = field.find_last_not_of(" \t\n");
    if (begin == std::string::npos)
        return false;
    std::string digits = field.substr(begin, end - begin + 1);
    if (digits.empty() || (maxDigits && digits.size() > maxDigits) ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    unsigned long long v = 0;
    for (char c : digits) {
        v = v * 10 + unsigned(c - '0');
        if (v > 0xffffffffull)
            return false;
    }
    value = unsigned(v);
    return true;
}

bool isBlank(const std::string &field)
{
    return field.find_first_not_of(" \t\n") == std::string::npos;
}

// "H:M:S", ":M:S", "M:S", ":S" or "N" (seconds, or minutes unless seconds are the default); minutes and
// seconds after a colon have at most two digits.
bool scanInterval(const char *text, bool seconds_default_p, unsigned int &h, unsigned int &m, unsigned int &s)
{
    h = m = s = 0;
    std::vector<std::string> fields;
    std::string current;
    for (const char *p = text; *p; ++p) {
        if (*p == ':') {
            fields.push_back(current);
            current.clear();
        } else {
            current += *p;
        }
    }
    fields.push_back(current);
    switch (fields.size()) {
    case 1:
        if (!scanField(fields[0], 0, s))
            return false;
        if (!seconds_default_p) {
            m = s;
            s = 0;
        }
        return true;
    case 2:
        return (isBlank(fields[0]) || scanField(fields[0], 0, m)) && scanField(fields[1], 2, s);
    case 3:
        return (isBlank(fields[0]) || scanField(fields[0], 0, h)) && scanField(fields[1], 2, m) &&
               scanField(fields[2], 2, s);
    default:
        return false;
    }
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

    // Fields are plain digits (no sign) that fit an unsigned int, and the interval must fit the result.
    unsigned long long total = s + 60ull * m + 3600ull * h;
    if (!parsed || total > 0x7fffffffull) {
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
