/*
 * Tests the adapter that runs a hack written for the ModeInfo interface as a host hack.
 * vespren_setup turns the hack's option and variable tables into switches and default lines.
 * vespren_init builds a ModeInfo from the preferences and the test display, and draw, reshape,
 * event and free pass on to the hack's callbacks. The fake hack writes what it receives into the
 * global record and reads the globals bound through hackVars. In the Adapter fixture, setUp must
 * run first, then store, then start. Teardown frees every ModeInfo still live and restores
 * progname and record.
 */
#include <drowsel/vespren.h>
#include "host/PrefsReader.h"
#include "platform/UserDefaults.h"
#include "tests/TestDisplay.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstring>
#include <string>
#include <vector>

using TestSupport::freshDomain;
using TestSupport::stderrOf;

namespace {

// A hack of the older interface that records what the adapter does with it.
struct Record {
    // The ModeInfo pointers passed to init and to free, in call order.
    std::vector<ModeInfo *> inits, frees;
    // -1 leaves the pause alone. Any other value is written into mi->pause during the draw.
    long setPause = -1;
    int reshapeWidth = 0, reshapeHeight = 0;
    std::string drawnText; // what the variables held during the last draw
    Bool drawnSpin = False;
} record;

// The adapter fills these through hackVars. Their values at draw time show whose settings are
// loaded.
char *textVar = nullptr;
float floatVar = 0;
int intVar = 0;
Bool boolVar = False;

void hackInit(ModeInfo *mi) { record.inits.push_back(mi); }
void hackDraw(ModeInfo *mi)
{
    // A null text is recorded as "(null)", so the string is never assigned from a null pointer.
    record.drawnText = textVar ? textVar : "(null)";
    record.drawnSpin = boolVar;
    if (record.setPause >= 0)
        mi->pause = record.setPause;
}
void hackReshape(ModeInfo *, int w, int h)
{
    record.reshapeWidth = w;
    record.reshapeHeight = h;
}
void hackFree(ModeInfo *mi) { record.frees.push_back(mi); }
// Claims button presses and nothing else.
Bool hackEvent(ModeInfo *, XEvent *event) { return event->type == ButtonPress; }

// The resource class and the "+" form are rewritten by setup: ".engine.spin" becomes ".spin" and
// "+spin" becomes "-no-spin".
XrmOptionDescRec hackOptions[] = {
    {"-engine", ".engine.engine", XrmoptionSepArg, nullptr},
    {"-spin", ".engine.spin", XrmoptionNoArg, (void *)"True"},
    {"+spin", ".engine.spin", XrmoptionNoArg, (void *)"False"},
};
// Each default string here turns into a "*name: default" line after the defaults text.
argtype hackVars[] = {
    {&textVar, "engine", "Engine", "(none)", t_String},
    {&floatVar, "speed", "Speed", "2.5", t_Float},
    {&intVar, "count", "Count", "7", t_Int},
    {&boolVar, "spin", "Spin", "True", t_Bool},
};
// The counts, 3 options and 4 variables, must match the arrays above.
ModeSpecOpt hackOpts = {3, hackOptions, 4, hackVars, nullptr};

// Two lines. Their trailing spaces survive into the default lines.
const char kHackDefaults[] = "*delay:           30000        \n*showFPS:         False        \n";

vespren_function_table makeTable(const char *progclass, const char *defaults, ModeSpecOpt *opts,
                                 int scheme = color_scheme_default)
{
    return vespren_function_table{progclass, defaults, False,      scheme,   hackInit, hackDraw,
                                  hackReshape, nullptr, hackFree, hackEvent, opts};
}

// Walks the options up to the entry with a null option. Each entry becomes "option specifier
// argKind value", with "-" for a null value, for example "-spin .spin 0 True".
std::vector<std::string> switchesOf(const drowsel_function_table &t)
{
    std::vector<std::string> out;
    for (const XrmOptionDescRec *o = t.options; o->option; o++)
        out.push_back(std::string(o->option) + " " + o->specifier + " " + std::to_string(o->argKind) + " " +
                      (o->value ? static_cast<const char *>(o->value) : "-"));
    return out;
}

// The defaults array ends at a null pointer.
std::vector<std::string> linesOf(const drowsel_function_table &t)
{
    std::vector<std::string> out;
    for (const char *const *l = t.defaults; *l; l++)
        out.push_back(*l);
    return out;
}

// One set-up hack with its resource database and display, as a view has them.
struct Adapter : testing::Test {
    // Error messages are prefixed with progname, hence the "test: " seen in the expected stderr
    // text.
    Adapter() { progname = "test"; }
    // The hacks are freed before record is reset, because their free callbacks still write into
    // record.frees.
    ~Adapter() override
    {
        for (ModeInfo *mi : live)
            vespren_free(dpy, window, mi);
        progname = savedProgname;
        record = Record();
    }

    // setup has to fill host's options and defaults before the PrefsReader is built from them. The
    // 64 x 48 display then reads its settings through that reader.
    void setUp(vespren_function_table *v)
    {
        vmft = v;
        host = vespren_drowsel_function_table(v);
        vespren_setup(&host, host.setup_arg);
        reader = std::make_unique<PrefsReader>(freshDomain("vespren"), host.options, host.defaults);
        display = std::make_unique<TestDisplay>(64, 48, reader.get());
        dpy = display->dpy;
        window = display->window();
    }
    // A stored value is only read by starts that come after it.
    void store(const char *name, const QVariant &value) { ASSERT_TRUE(reader->userDefaults()->setObject(name, value)); }
    ModeInfo *start()
    {
        auto *mi = static_cast<ModeInfo *>(vespren_init(dpy, window, vmft));
        live.push_back(mi);
        return mi;
    }
    // mi must come from start and must not have been stopped already.
    void stop(ModeInfo *mi)
    {
        live.erase(std::find(live.begin(), live.end(), mi));
        vespren_free(dpy, window, mi);
    }

    // Default member initialisers run before the constructor body, so this keeps progname's value
    // from before it is set to "test".
    const char *savedProgname = progname;
    vespren_function_table *vmft = nullptr;
    drowsel_function_table host{};
    std::unique_ptr<PrefsReader> reader;
    std::unique_ptr<TestDisplay> display;
    Display *dpy = nullptr;
    Window window = nullptr;
    std::vector<ModeInfo *> live;
};

} // namespace

TEST_F(Adapter, SetupTurnsTheHacksTablesIntoSwitchesAndDefaultLines)
{
    // Static, because the adapter keeps pointers to the table (a ModeInfo's vmft refers back to
    // it).
    static vespren_function_table table = makeTable("Engine", kHackDefaults, &hackOpts);
    setUp(&table);

    EXPECT_EQ(host.init_cb, vespren_init);
    EXPECT_EQ(host.draw_cb, vespren_draw);
    EXPECT_EQ(host.reshape_cb, vespren_reshape);
    EXPECT_EQ(host.event_cb, vespren_event);
    EXPECT_EQ(host.free_cb, vespren_free);
    EXPECT_STREQ(host.progclass, "Engine");
    EXPECT_STREQ(progclass, "Engine");
    // "+spin" becomes -no-spin; the specifier keeps its last part; "delay" is the only standard word.
    EXPECT_EQ(switchesOf(host), (std::vector<std::string>{
                                    "-engine .engine 1 -",
                                    "-spin .spin 0 True",
                                    "-no-spin .spin 0 False",
                                    "-delay .delay 1 -",
                                }));
    // Background and foreground come first, then the defaults text line by line, then each
    // variable's default.
    EXPECT_EQ(linesOf(host), (std::vector<std::string>{
                                 ".background: black",
                                 ".foreground: white",
                                 "*delay:           30000        ",
                                 "*showFPS:         False        ",
                                 "*engine: (none)",
                                 "*speed: 2.5",
                                 "*count: 7",
                                 "*spin: True",
                             }));
}

TEST_F(Adapter, StandardSwitchesFollowTheWordsOfTheDefaultsText)
{
    static ModeSpecOpt none = {0, nullptr, 0, nullptr, nullptr};
    // The defaults text holds a blank line, and "accounted" contains the word "count".
    static vespren_function_table table =
        makeTable("Words", "*wireframe: False\n*ncolors: 20\n\n*use3d: False\n*accounted: 3", &none);
    // The database notes that "count" has a switch and no default.
    stderrOf([&] { setUp(&table); });
    // "count" also matches inside "accounted"; the empty line is left out.
    EXPECT_EQ(switchesOf(host), (std::vector<std::string>{
                                    "-count .count 1 -",
                                    "-ncolors .ncolors 1 -",
                                    "-wireframe .wireframe 0 True",
                                    "-no-wireframe .wireframe 0 False",
                                    "-3d .use3d 0 True",
                                    "-no-3d .use3d 0 False",
                                }));
    EXPECT_EQ(linesOf(host), (std::vector<std::string>{".background: black", ".foreground: white",
                                                        "*wireframe: False", "*ncolors: 20", "*use3d: False",
                                                        "*accounted: 3"}));
}

TEST_F(Adapter, VariableSetInTheDefaultsTooIsReportedAndComesLast)
{
    static bool move = false;
    static argtype vars[] = {{&move, "move", "Move", "True", t_Bool}};
    static ModeSpecOpt opts = {0, nullptr, 1, vars, nullptr};
    static vespren_function_table table = makeTable("Dup", "*Move: False\n", &opts);
    std::string err = stderrOf([&] { setUp(&table); });
    EXPECT_EQ(err, "test: duplicate resource \"move\": set in both DEFAULTS and vars[]\n");
    // The variable's line still goes last, so it can override the defaults text's "*Move: False".
    EXPECT_EQ(linesOf(host).back(), "*move: True");
    // Index 2 follows the two colour lines.
    EXPECT_EQ(linesOf(host)[2], "*Move: False");
}

TEST_F(Adapter, InitBuildsTheModeInfo)
{
    static vespren_function_table table = makeTable("Engine", kHackDefaults, &hackOpts);
    setUp(&table);
    // count and spin are left unset, so they keep their defaults of 7 and True.
    store("speed", 0.75);
    store("engine", "bmw_m3");
    ModeInfo *mi = start();

    ASSERT_EQ(record.inits, std::vector<ModeInfo *>{mi});
    EXPECT_EQ(mi->vmft, &table);
    EXPECT_EQ(mi->dpy, dpy);
    EXPECT_EQ(mi->window, window);
    EXPECT_EQ(mi->xgwa.width, 64);
    EXPECT_EQ(mi->xgwa.height, 48);
    EXPECT_EQ(mi->root_p, True);
    EXPECT_EQ(mi->fullrandom, True);
    // The pause comes from the "*delay: 30000" line.
    EXPECT_EQ(mi->pause, 30000);
    EXPECT_EQ(mi->black, 0xff000000ul);
    EXPECT_EQ(mi->white, 0xfffffffful);
    EXPECT_EQ(mi->recursion_depth, -1.0);
    EXPECT_NE(mi->gc, nullptr);
    // Without a stored ncolors there are 64 colours, and each pixel mirrors its colour entry.
    EXPECT_EQ(mi->npixels, 64);
    for (int i = 0; i < mi->npixels; i++)
        EXPECT_EQ(mi->pixels[i], mi->colors[i].pixel);

    EXPECT_STREQ(textVar, "bmw_m3");
    EXPECT_EQ(floatVar, 0.75f);
    EXPECT_EQ(intVar, 7);
    EXPECT_EQ(boolVar, True);
}

TEST_F(Adapter, ColourCountsAndPausesAreClamped)
{
    static vespren_function_table table = makeTable("Engine", kHackDefaults, &hackOpts);
    setUp(&table);
    // ncolors below 1 gives 64 and above 8192 gives 8192. delay below 0 gives 0 and above
    // 100000000 gives 100000000. In-range values pass through, as 100 colours with a delay of 0
    // show.
    struct Case { int ncolors; long delay; int npixels; long pause; } cases[] = {
        {0, -5, 64, 0},
        {10000, 200000000, 8192, 100000000},
        {-3, 100000000, 64, 100000000},
        {100, 0, 100, 0},
    };
    for (const Case &c : cases) {
        store("ncolors", c.ncolors);
        store("delay", qlonglong(c.delay));
        ModeInfo *mi = start();
        EXPECT_EQ(mi->npixels, c.npixels) << c.ncolors;
        EXPECT_EQ(mi->pause, c.pause) << c.delay;
        // Stopping before the next case makes every case start a fresh ModeInfo that reads the
        // newly stored values.
        stop(mi);
    }
}

TEST_F(Adapter, TwoColoursOrFewerFallBackToBlackAndWhite)
{
    static vespren_function_table table = makeTable("Engine", kHackDefaults, &hackOpts, color_scheme_smooth);
    setUp(&table);
    store("ncolors", 2);
    ModeInfo *mi = start();
    // With ncolors 2 the smooth scheme is not used: pixel 0 is black, pixel 1 is white, and the
    // colours are not writable.
    ASSERT_EQ(mi->npixels, 2);
    EXPECT_EQ(mi->pixels[0], mi->black);
    EXPECT_EQ(mi->pixels[1], mi->white);
    EXPECT_EQ(mi->colors[1].red, 65535);
    EXPECT_EQ(mi->writable_p, False);
}

TEST_F(Adapter, APauseChangedDuringADrawHoldsForThatFrameOnly)
{
    static vespren_function_table table = makeTable("Engine", kHackDefaults, &hackOpts);
    setUp(&table);
    ModeInfo *mi = start();
    record.setPause = 1000000;
    // The draw returns the pause the hack set for this frame, then puts back the stored one.
    EXPECT_EQ(vespren_draw(dpy, window, mi), 1000000ul);
    EXPECT_EQ(mi->pause, 30000);
    record.setPause = -1;
    EXPECT_EQ(vespren_draw(dpy, window, mi), 30000ul);
}

TEST_F(Adapter, ReshapeReadsTheWindowAndEventsGoToTheHack)
{
    static vespren_function_table table = makeTable("Engine", kHackDefaults, &hackOpts);
    setUp(&table);
    ModeInfo *mi = start();
    // The 999 x 999 passed in is ignored, and the hack gets the window's 64 x 48.
    vespren_reshape(dpy, window, mi, 999, 999);
    EXPECT_EQ(record.reshapeWidth, 64);
    EXPECT_EQ(record.reshapeHeight, 48);
    XEvent press{};
    press.type = ButtonPress;
    XEvent key{};
    key.type = KeyPress;
    EXPECT_EQ(vespren_event(dpy, window, mi, &press), True);
    EXPECT_EQ(vespren_event(dpy, window, mi, &key), False);
    // With no ModeInfo the event is not handled, whatever its type.
    EXPECT_EQ(vespren_event(dpy, window, nullptr, &press), False);
}

TEST_F(Adapter, StoppingFreesTheScreenAndTheNextStartReusesItsNumber)
{
    static vespren_function_table table = makeTable("Engine", kHackDefaults, &hackOpts);
    setUp(&table);
    ModeInfo *first = start();
    EXPECT_EQ(first->screen_number, 0);
    // num_screens starts at 10 and rises to 20 once a tenth screen is alive.
    EXPECT_EQ(first->num_screens, 10);
    stop(first);
    ASSERT_EQ(record.frees.size(), 1u);
    EXPECT_EQ(record.frees[0], first);

    // However often a view starts and stops, it gets screen 0 of 10 again, a fresh record.
    for (int cycle = 0; cycle < 100; cycle++) {
        ModeInfo *mi = start();
        EXPECT_EQ(mi->screen_number, 0);
        EXPECT_EQ(mi->num_screens, 10);
        EXPECT_EQ(mi->polygon_count, 0u);
        // Dirtying the count shows whether the next start gets a fresh record.
        mi->polygon_count = 5;
        stop(mi);
    }

    // Screens alive together get the lowest free numbers; the tenth is screen 9 of 20.
    std::vector<ModeInfo *> screens;
    for (int i = 0; i < 10; i++)
        screens.push_back(start());
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(screens[size_t(i)]->screen_number, i);
        EXPECT_EQ(screens[size_t(i)]->num_screens, i >= 9 ? 20 : 10);
    }
    // Freeing screen 3 leaves a gap, and the next start takes it rather than 10.
    stop(screens[3]);
    ModeInfo *again = start();
    EXPECT_EQ(again->screen_number, 3);
}

TEST_F(Adapter, EachRunDrawsWithItsOwnVariables)
{
    static vespren_function_table table = makeTable("Engine", kHackDefaults, &hackOpts);
    setUp(&table);
    store("engine", "first");
    store("spin", false);
    ModeInfo *a = start();
    // The new values apply only to b. a keeps what it read when it started.
    store("engine", "second");
    store("spin", true);
    ModeInfo *b = start();
    vespren_draw(dpy, window, a);
    EXPECT_EQ(record.drawnText, "first");
    EXPECT_EQ(record.drawnSpin, False);
    vespren_draw(dpy, window, b);
    EXPECT_EQ(record.drawnText, "second");
    EXPECT_EQ(record.drawnSpin, True);
    stop(b); // its text goes with it, and no variable is left holding it
    EXPECT_EQ(textVar, nullptr);
    // a's draw still loads its own text, even though the variable was cleared when b stopped.
    vespren_draw(dpy, window, a);
    EXPECT_EQ(record.drawnText, "first");
}

TEST_F(Adapter, StartAndStopCyclesLeaveMemoryFlat)
{
    static vespren_function_table table = makeTable("Engine", kHackDefaults, &hackOpts);
    setUp(&table);
    store("font", "-*-helvetica-bold-r-normal-*-120-*");
    // Every cycle starts with the same stored font, so the font cache is used each time.
    auto cycle = [&] { stop(start()); };
    // The font and colour caches below fill during the first hundred or so starts.
    for (int i = 0; i < 100; i++)
        cycle();
    // Resetting record drops its vectors, so their growth is not counted as adapter memory.
    record = Record();
    // mallinfo2().uordblks is the number of heap bytes in use.
    const size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 150; i++)
        cycle();
    record = Record();
    const size_t after = mallinfo2().uordblks;
    // Each cycle makes a ModeInfo, 64 colours, a GC with a font and a text variable; leaking the colours
    // alone would add 150 kilobytes here, while the caches still move by a few.
    EXPECT_LT(after, before + 64 * 1024) << "before " << before << " after " << after;
}

TEST_F(Adapter, AMissingFontFallsBack)
{
    static vespren_function_table table = makeTable("Engine", kHackDefaults, &hackOpts);
    setUp(&table);
    // A font that does not exist falls back to the one named in the message, and the fallback is
    // reported on stderr.
    store("font", "No Such Face 12");
    std::string err = stderrOf([&] { start(); });
    EXPECT_EQ(err, "test: font No Such Face 12 does not exist, using -*-helvetica-bold-r-normal-*-180-*\n");
}

TEST(AdapterDeathTest, ProgrammingErrorsInTheTablesStopTheProcess)
{
    // The specifier here has no dot.
    static XrmOptionDescRec noDot[] = {{"-move", "move", XrmoptionNoArg, (void *)"True"}};
    static ModeSpecOpt noDotOpts = {1, noDot, 0, nullptr, nullptr};
    static vespren_function_table noDotTable = makeTable("NoDot", "", &noDotOpts);
    drowsel_function_table host = vespren_drowsel_function_table(&noDotTable);
    EXPECT_DEATH(vespren_setup(&host, &noDotTable), "switch specifier without a dot: \"move\"");

    static int var;
    // An empty default string counts as no default.
    static argtype noDefault[] = {{&var, "size", "Size", "", t_Int}};
    static ModeSpecOpt noDefaultOpts = {0, nullptr, 1, noDefault, nullptr};
    static vespren_function_table noDefaultTable = makeTable("NoDefault", "", &noDefaultOpts);
    host = vespren_drowsel_function_table(&noDefaultTable);
    EXPECT_DEATH(vespren_setup(&host, &noDefaultTable), "variable \"size\" needs a default");

    // A null hack table ends the process at init.
    EXPECT_DEATH(vespren_init(nullptr, nullptr, nullptr), "vespren_init, hacks/vespren.cpp: no hack table");
}
