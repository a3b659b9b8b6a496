/*
 * Tests resource lookups made through a PrefsReader's user defaults: colour resources with their
 * fallbacks, the clock notation parse_time reads, and the seconds and minutes resources built on
 * it. The fixture sets the global progname to "test" so every report starts with "test:" and
 * restores the previous name afterwards; stderrOf captures what each call writes to standard
 * error.
 */
#include "host/PrefsReader.h"
#include "platform/UserDefaults.h"
#include "tests/TestDisplay.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

using TestSupport::freshDomain;
using TestSupport::stderrOf;

namespace {

const char *const kDefaults[] = {"*delay: 30000", nullptr};

struct Resources : testing::Test {
    // Messages are prefixed with progname, which is global, so each test restores it in the
    // destructor.
    Resources() { progname = "test"; }
    ~Resources() override { progname = savedProgname; }

    void store(const char *name, const char *value)
    {
        ASSERT_TRUE(reader.userDefaults()->setObject(name, QString::fromUtf8(value)));
    }

    // Members are initialised before the constructor body runs, so this captures the name in force
    // before the fixture replaced it.
    const char *savedProgname = progname;
    // Each fixture gets a fresh defaults domain, so values stored by one test do not reach
    // another; kDefaults is a null-terminated list.
    PrefsReader reader{freshDomain("resources"), nullptr, kDefaults};
    // Declared after reader, because members are built in declaration order and the display keeps
    // a pointer to it.
    TestDisplay display{16, 16, &reader};
    Display *dpy = display.dpy;
};

} // namespace

// Going by the table, a class ending in "background", in any case, falls back to black and any
// other to white. Trailing blanks are trimmed before parsing ("mauve  " is reported as "mauve"),
// but a leading blank makes the colour unparsable.
TEST_F(Resources, PixelResourcesParseOrFallBackToBlackForBackgroundsAndWhiteOtherwise)
{
    // A null value leaves the resource unset.
    struct Case { const char *name, *value, *res_class; unsigned long pixel; const char *report; } cases[] = {
        {"foreground", nullptr, "Foreground", 0xffffffff, ""},
        {"background", nullptr, "Background", 0xff000000, ""},
        {"background", "chartreuse", "Background", 0xff7fff00, ""},
        {"background", "chartreux", "Background", 0xff000000, "test: can't parse color chartreux: using black.\n"},
        {"textColor", "red \t ", "Foreground", 0xffff0000, ""},
        {"frameColor", "#12AB34", "FrameBackground", 0xff12ab34, ""},
        {"edgeColor", " red", "edgebackground", 0xff000000, "test: can't parse color  red: using black.\n"},
        {"inkColor", "mauve  ", "Ink", 0xffffffff, "test: can't parse color mauve: using white.\n"},
        {"paperColor", "", "Background", 0xff000000, "test: can't parse color : using black.\n"},
        {"dotColor", "nope", "ground", 0xffffffff, "test: can't parse color nope: using white.\n"},
    };
    // Stored values stay in the domain: the second and third "background" cases overwrite the same
    // name.
    for (const Case &c : cases) {
        if (c.value)
            store(c.name, c.value);
        unsigned long pixel = 0;
        std::string err = stderrOf([&] { pixel = get_pixel_resource(dpy, nullptr, c.name, c.res_class); });
        EXPECT_EQ(pixel, c.pixel) << c.name;
        EXPECT_EQ(err, c.report) << c.name;
    }
}

// Worked values: "1:02:03" is 3600 + 120 + 3 = 3723; a bare "5" is 5 seconds, or 5 * 60 = 300 when
// seconds_default_p is False; "90:00" is 90 minutes, 5400; "-0:30" reads -0 as 0, giving 30.
TEST_F(Resources, ParseTimeReadsClockNotation)
{
    // Fields after the first are at most two digits and only blanks may follow; a lone count of seconds
    // or minutes may exceed 59.
    struct Case { const char *text; Bool seconds_default_p; int seconds; const char *report; } cases[] = {
        {"1:02:03", True, 3723, ""},
        {"2:30", True, 150, ""},
        {":45", True, 45, ""},
        {"5", True, 5, ""},
        {"5", False, 300, ""},
        {"  1 : 30 \t", False, 90, ""},
        {":90", True, 90, ""},
        {"90:00", True, 5400, ""},
        {"0:00:75", True, 75, ""},
        {"1:75", True, -1, "test: seconds > 59 in \"1:75\".\n"},
        {"1:60:00", True, -1, "test: minutes > 59 in \"1:60:00\".\n"},
        {"soon", True, -1, "test: invalid time interval specification \"soon\".\n"},
        {"", True, -1, "test: invalid time interval specification \"\".\n"},
        {"1:234", True, -1, "test: invalid time interval specification \"1:234\".\n"},
        {":123", True, -1, "test: invalid time interval specification \":123\".\n"},
        {"5 minutes", False, -1, "test: invalid time interval specification \"5 minutes\".\n"},
        {"-5", True, -1, "test: invalid time interval specification \"-5\".\n"},
        {"999999:00:00", True, -1, "test: invalid time interval specification \"999999:00:00\".\n"},
        {"4294967301", True, -1, "test: invalid time interval specification \"4294967301\".\n"},
        {"4294967301", False, -1, "test: invalid time interval specification \"4294967301\".\n"},
        {"4294967296:00:00", True, -1, "test: invalid time interval specification \"4294967296:00:00\".\n"},
        {"1:59", True, 119, ""},
        {"1:60", True, -1, "test: seconds > 59 in \"1:60\".\n"},
        // Numbers as scanf reads them: a sign, white space of any kind, a width that counts the sign.
        {"+5", True, 5, ""},
        {"5\r", True, 5, ""},
        {"\v5\f", False, 300, ""},
        {"1:\n+5", True, 65, ""},
        {"-0:30", True, 30, ""},
        {":+55", True, -1, "test: invalid time interval specification \":+55\".\n"},
        {"+ 5", True, -1, "test: invalid time interval specification \"+ 5\".\n"},
        {"5 x", True, -1, "test: invalid time interval specification \"5 x\".\n"},
    };
    for (const Case &c : cases) {
        // silent_p suppresses only the report: the returned count, -1 on failure included, must be
        // the same either way.
        for (Bool silent_p : {False, True}) {
            int seconds = 0;
            std::string err = stderrOf([&] { seconds = parse_time(c.text, c.seconds_default_p, silent_p); });
            EXPECT_EQ(seconds, c.seconds) << '"' << c.text << '"';
            EXPECT_EQ(err, silent_p ? "" : c.report) << '"' << c.text << '"';
        }
    }
}

TEST_F(Resources, TimeResourcesDifferOnlyInTheUnitOfABareNumber)
{
    // "cycle" is a bare number and "timeout" is clock notation, so only "cycle" depends on which
    // getter reads it.
    store("cycle", "5");
    store("timeout", "1:30");
    store("lock", "later");
    EXPECT_EQ(get_seconds_resource(dpy, "cycle", "Time"), 5u);
    EXPECT_EQ(get_minutes_resource(dpy, "cycle", "Time"), 300u);
    EXPECT_EQ(get_seconds_resource(dpy, "timeout", "Time"), 90u);
    EXPECT_EQ(get_minutes_resource(dpy, "timeout", "Time"), 90u);

    unsigned int seconds = 99;
    std::string err = stderrOf([&] { seconds = get_minutes_resource(dpy, "lock", "Time"); });
    // An unparsable interval becomes 0 with a report, while the unset one below becomes 0
    // silently.
    EXPECT_EQ(seconds, 0u);
    EXPECT_EQ(err, "test: invalid time interval specification \"later\".\n");

    err = stderrOf([&] { seconds = get_minutes_resource(dpy, "unsetInterval", "Time"); });
    EXPECT_EQ(seconds, 0u);
    EXPECT_EQ(err.find("test:"), std::string::npos) << "an unset interval is not an invalid one";
}
