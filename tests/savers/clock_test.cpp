// Clock: the time of a fixed clock in the words of two locales, and a drift that leaves no pixel lit for a
// minute.
#include "clock_face.h"

#include "platform/ScreenSaverView.h"
#include "platform/UserDefaults.h"
#include "tests/TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>

namespace {

// Sunday, 14 December 2025, 14:05:00 UTC.
constexpr std::time_t kMoment = 1765721100;

// Compiles the locales the tests need into a folder of their own (the machine may have none installed)
// and switches the process to one of them; the C locale and the zone before come back afterwards.
class InLocale {
public:
    explicit InLocale(const char *name)
    {
        static QTemporaryDir dir;
        QString out = dir.filePath(name);
        if (!QFileInfo::exists(out)) {
            QString stem = QString(name).section('.', 0, 0);
            QProcess::execute("localedef", {"-i", stem, "-f", "UTF-8", out});
        }
        setenv("LOCPATH", dir.path().toLocal8Bit().constData(), 1);
        setenv("TZ", "UTC", 1);
        tzset();
        ok = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~InLocale()
    {
        std::setlocale(LC_ALL, "C");
        unsetenv("LOCPATH");
    }
    bool ok = false;
};

// The frame Clock draws at `moment` in a view of `size`.
QImage clockAt(double moment, QSize size, const char *hours = "0")
{
    UserDefaults &args = UserDefaults::forDomain("org.drowsel.Clock");
    args.setArgument("time", moment);
    args.setArgument("hours", QString(hours).toLongLong());
    auto view = TestSupport::makeView(TestSupport::saverPath("Clock"), QRect(QPoint(0, 0), size), true);
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->show();
    view->startAnimation();
    view->animateOneFrame();
    QImage frame = view->renderedFrame();
    view->stopAnimation();
    args.clearArguments();
    return frame;
}

} // namespace

TEST(Clock, WritesTheTimeAndDateAsEachLocaleDoes)
{
    struct Case {
        const char *locale;
        const char *time, *twelve, *twentyFour, *date;
    } cases[] = {
        {"en_US.UTF-8", "2:05 PM", "2:05 PM", "14:05", "Sunday, December 14, 2025"},
        {"de_DE.UTF-8", "14:05", "2:05", "14:05", "Sonntag, 14. Dezember 2025"},
    };
    for (const Case &c : cases) {
        InLocale locale(c.locale);
        ASSERT_TRUE(locale.ok) << c.locale;
        using clock_face::Hours;
        EXPECT_EQ(clock_face::timeText(kMoment, Hours::Locale, false), c.time) << c.locale;
        EXPECT_EQ(clock_face::timeText(kMoment, Hours::Twelve, false), c.twelve) << c.locale;
        EXPECT_EQ(clock_face::timeText(kMoment, Hours::TwentyFour, false), c.twentyFour) << c.locale;
        EXPECT_EQ(clock_face::timeText(kMoment, Hours::TwentyFour, true), "14:05:00") << c.locale;
        EXPECT_EQ(clock_face::dateText(kMoment, ""), c.date) << c.locale;
    }
    // March in German has an umlaut, which the X font takes as Latin-1.
    InLocale german("de_DE.UTF-8");
    EXPECT_EQ(clock_face::dateText(kMoment - 276 * 86400, "%B"), "M\xe4rz");
}

TEST(Clock, DrawsTheFixedTimeInTheUsersLocale)
{
    // The same moment in two locales, and a minute later: three different pictures, each with text.
    QImage english, german, later;
    {
        InLocale locale("en_US.UTF-8");
        english = clockAt(kMoment, QSize(320, 180));
    }
    {
        InLocale locale("de_DE.UTF-8");
        german = clockAt(kMoment, QSize(320, 180));
        later = clockAt(kMoment + 60, QSize(320, 180));
    }
    auto lit = [](const QImage &frame) {
        int n = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                n += frame.pixel(x, y) != 0xff000000u;
        return n;
    };
    EXPECT_GT(lit(german), 500);
    // "2:05 PM" is more ink than "14:05".
    EXPECT_GT(lit(english), lit(german));
    EXPECT_NE(german, later);
}

TEST(Clock, NoPixelStaysLitForAMinute)
{
    // Frames every second over a minute: no pixel is lit in all of them. Over two seconds many are,
    // so the drift is slow and the check can tell.
    const QSize size(480, 270);
    QImage first = clockAt(kMoment, size);
    std::vector<bool> always(size.width() * size.height());
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            always[y * size.width() + x] = first.pixel(x, y) != 0xff000000u;
    int afterTwoSeconds = -1;
    for (int step = 1; step <= 60; ++step) {
        QImage frame = clockAt(kMoment + step, size);
        int count = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                auto at = always[y * size.width() + x];
                at = at && frame.pixel(x, y) != 0xff000000u;
                count += bool(at);
            }
        if (step == 2)
            afterTwoSeconds = count;
        if (step == 60) {
            EXPECT_EQ(count, 0);
        }
    }
    EXPECT_GT(afterTwoSeconds, 100);
}
