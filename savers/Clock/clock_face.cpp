// The clock's texts through the C library's locale (which the host has set from the environment), and its
// drift.
#include "clock_face.h"

#include <drowsel/latin1.h>

#include <langinfo.h>

#include <cmath>
#include <cstring>

namespace clock_face {

namespace {

std::string format(std::time_t t, const char *fmt)
{
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[256];
    size_t n = std::strftime(buffer, sizeof buffer, fmt, &local);
    return std::string(buffer, n);
}

// Space padding of %l and %e, taken off: "2:05 PM", not " 2:05 PM".
std::string trimmed(std::string s)
{
    size_t begin = s.find_first_not_of(' ');
    if (begin == std::string::npos)
        return std::string();
    size_t end = s.find_last_not_of(' ');
    s = s.substr(begin, end - begin + 1);
    for (size_t at = s.find("  "); at != std::string::npos; at = s.find("  "))
        s.erase(at, 1);
    return s;
}

// The locale's long date, built from the order its numeric date keeps (day, month or year first), since
// the C library offers no long date format of its own.
const char *longDateFormat()
{
    const char *numeric = nl_langinfo(D_FMT);
    const char *day = std::strpbrk(numeric, "de");
    const char *month = std::strpbrk(numeric, "mbB");
    const char *year = std::strpbrk(numeric, "yY");
    if (year && (!day || year < day) && (!month || year < month))
        return "%Y-%m-%d, %A";
    if (month && day && month < day)
        return "%A, %B %e, %Y";
    if (std::strchr(numeric, '.'))
        return "%A, %e. %B %Y";
    return "%A %e %B %Y";
}

} // namespace

bool localeUsesTwelveHours()
{
    const char *t = nl_langinfo(T_FMT);
    return std::strstr(t, "%I") || std::strstr(t, "%l") || std::strstr(t, "%r") || std::strstr(t, "%p");
}

std::string timeText(std::time_t t, Hours hours, bool seconds)
{
    bool twelve = hours == Hours::Twelve || (hours == Hours::Locale && localeUsesTwelveHours());
    const char *fmt = twelve ? (seconds ? "%l:%M:%S %p" : "%l:%M %p") : (seconds ? "%H:%M:%S" : "%H:%M");
    return toLatin1(trimmed(format(t, fmt)));
}

std::string dateText(std::time_t t, const std::string &fmt)
{
    return toLatin1(trimmed(format(t, fmt.empty() ? longDateFormat() : fmt.c_str())));
}

std::string toLatin1(std::string text)
{
    drowsel_utf8_to_latin1(text.data());
    return text.c_str();
}

Offset drift(double seconds, double speedX, double speedY, int rangeX, int rangeY)
{
    auto bounce = [](double travelled, int range) {
        if (range <= 0)
            return 0;
        double period = 2.0 * range;
        double at = std::fmod(travelled, period);
        if (at < 0)
            at += period;
        return int(std::lround(at <= range ? at : period - at));
    };
    return {bounce(seconds * speedX, rangeX), bounce(seconds * speedY, rangeY)};
}

} // namespace clock_face
