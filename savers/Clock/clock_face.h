#pragma once

// What Clock shows and where: the time and date as the user's locale writes them, and the slow drift that
// keeps any one pixel from staying lit for long. Plain functions of the time, so that tests can ask them.

#include <ctime>
#include <string>

namespace clock_face {

enum class Hours { Locale, Twelve, TwentyFour };

// Whether the locale (LC_TIME) writes times with a 12-hour clock.
bool localeUsesTwelveHours();
// "14:05" or "2:05 PM" (seconds added when asked), in local time, as Latin-1 bytes for the X font.
std::string timeText(std::time_t t, Hours hours, bool seconds);
// The date in words, in the locale's order and language ("Monday, December 14, 2026", "Montag, 14. Dezember
// 2026"); `format`, when not empty, is a strftime format that replaces it. Latin-1 bytes.
std::string dateText(std::time_t t, const std::string &format);
// UTF-8 to Latin-1, for the X font (see <drowsel/latin1.h>).
std::string toLatin1(std::string text);

// Where a block drifting in a box of rangeX x rangeY pixels is at `seconds`: it bounces to and fro at
// speedX and speedY pixels a second, so that each axis keeps moving.
struct Offset {
    int x, y;
};
Offset drift(double seconds, double speedX, double speedY, int rangeX, int rangeY);

} // namespace clock_face
