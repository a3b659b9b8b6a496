// Runs hacks of the older per-screen interface under the host's function table: their switches and
// variables become host switches and default lines, and each start of the animation gets a ModeInfo.
#include <drowsel/vespren.h>

#include <drowsel/colors.h>
#include <drowsel/yarandom.h>
#include "platform/PlatformLog.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// What one hack's setup builds. It depends only on the hack's tables, so it is built once per table and
// every later view of the same hack is given the same records instead of a new copy.
struct SetupTables {
    XrmOptionDescRec *options = nullptr;
    const char **defaults = nullptr;
};

// The screen numbers in use. A number is given back when its ModeInfo is freed and the lowest free
// one is handed out next, so however often views start and stop, the numbers stay as small as the
// number of screens alive at once.
std::vector<bool> screens_in_use;

int take_screen_number()
{
    for (size_t i = 0; i < screens_in_use.size(); ++i) {
        if (!screens_in_use[i]) {
            screens_in_use[i] = true;
            return int(i);
        }
    }
    screens_in_use.push_back(true);
    return int(screens_in_use.size() - 1);
}

void give_back_screen_number(int n)
{
    if (n >= 0 && size_t(n) < screens_in_use.size())
        screens_in_use[size_t(n)] = false;
}

// One run of a hack: its ModeInfo (first, so that the closure the host holds is the run's address) and
// the run's values of the hack's variables. The variables are process-wide by the interface's nature: the
// adapter puts the run's values into them on entry to each of its callbacks and takes them back after, so
// two views of one hack each run with their own, and a text given to one run is freed with that run.
union VarValue {
    char *text;
    float real;
    int integer;
    Bool boolean;
};
struct VesprenRun {
    ModeInfo mi;
    VarValue *values;
    char **given; // the texts this run's init allocated, by variable
};

VesprenRun *run_of(void *closure)
{
    return reinterpret_cast<VesprenRun *>(closure);
}

const ModeSpecOpt *opts_of(const ModeInfo *mi)
{
    return mi->vmft->opts;
}

int var_count(const ModeInfo *mi)
{
    return opts_of(mi) ? opts_of(mi)->numvarsdesc : 0;
}

void load_variables(VesprenRun *run)
{
    for (int i = 0; i < var_count(&run->mi); ++i) {
        const argtype &var = opts_of(&run->mi)->vars[i];
        switch (var.type) {
        case t_String: *static_cast<char **>(var.var) = run->values[i].text; break;
        case t_Float: *static_cast<float *>(var.var) = run->values[i].real; break;
        case t_Int: *static_cast<int *>(var.var) = run->values[i].integer; break;
        case t_Bool: *static_cast<Bool *>(var.var) = run->values[i].boolean; break;
        }
    }
}

void keep_variables(VesprenRun *run)
{
    for (int i = 0; i < var_count(&run->mi); ++i) {
        const argtype &var = opts_of(&run->mi)->vars[i];
        switch (var.type) {
        case t_String: run->values[i].text = *static_cast<char **>(var.var); break;
        case t_Float: run->values[i].real = *static_cast<float *>(var.var); break;
        case t_Int: run->values[i].integer = *static_cast<int *>(var.var); break;
        case t_Bool: run->values[i].boolean = *static_cast<Bool *>(var.var); break;
        }
    }
}

// Brackets a call into the hack with the run's variables in place.
struct RunVariables {
    explicit RunVariables(VesprenRun *r) : run(r) { load_variables(run); }
    ~RunVariables() { keep_variables(run); }
    VesprenRun *run;
};

char *duplicate(const std::string &s)
{
    return strdup(s.c_str());
}

void add_switch(std::vector<XrmOptionDescRec> &switches, const char *option, const char *specifier, int argKind,
                const char *value)
{
    switches.push_back({option, specifier, argKind, (void *)value});
}

// The part after the last '.' and then after the last '*'.
std::string short_name(std::string name)
{
    size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name = name.substr(dot + 1);
    size_t star = name.rfind('*');
    if (star != std::string::npos)
        name = name.substr(star + 1);
    return name;
}

bool same_ignoring_case(const std::string &a, const std::string &b)
{
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

XrmOptionDescRec *build_switches(const vespren_function_table *vmft)
{
    const ModeSpecOpt *opts = vmft->opts;
    int numopts = opts ? opts->numopts : 0;
    std::vector<XrmOptionDescRec> switches;

    for (int i = 0; i < numopts; ++i) {
        XrmOptionDescRec rec = opts->opts[i];
        if (rec.option && rec.option[0] != '-')
            rec.option = duplicate(std::string("-no-") + (rec.option + 1));
        const char *dot = rec.specifier ? strrchr(rec.specifier, '.') : nullptr;
        if (!dot)
            DROWSEL_FAIL("%s: switch specifier without a dot: \"%s\"", progname, rec.specifier ? rec.specifier : "");
        rec.specifier = duplicate(dot);
        switches.push_back(rec);
    }

    static const char *const standard[] = {"-count", "-cycles", "-delay", "-ncolors", "-size", "-font",
                                           "-wireframe", "-use3d", "-useSHM"};
    const char *defaults = vmft->defaults ? vmft->defaults : "";
    for (const char *name : standard) {
        if (!strstr(defaults, name + 1))
            continue;
        if (!strcmp(name, "-wireframe")) {
            add_switch(switches, "-wireframe", ".wireframe", XrmoptionNoArg, "True");
            add_switch(switches, "-no-wireframe", ".wireframe", XrmoptionNoArg, "False");
        } else if (!strcmp(name, "-use3d")) {
            add_switch(switches, "-3d", ".use3d", XrmoptionNoArg, "True");
            add_switch(switches, "-no-3d", ".use3d", XrmoptionNoArg, "False");
        } else if (!strcmp(name, "-useSHM")) {
            add_switch(switches, "-shm", ".useSHM", XrmoptionNoArg, "True");
            add_switch(switches, "-no-shm", ".useSHM", XrmoptionNoArg, "False");
        } else {
            add_switch(switches, name, duplicate(std::string(".") + (name + 1)), XrmoptionSepArg, nullptr);
        }
    }

    size_t room = std::max(switches.size() + 1, size_t(3 * numopts + 100));
    auto *table = static_cast<XrmOptionDescRec *>(calloc(room, sizeof(XrmOptionDescRec)));
    std::copy(switches.begin(), switches.end(), table);
    return table;
}

const char **build_defaults(const vespren_function_table *vmft)
{
    std::vector<std::string> lines = {".background: black", ".foreground: white"};

    if (vmft->defaults) {
        std::string text = vmft->defaults;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            // An empty line would be refused by the resource database as a line without a colon, which
            // stops the process; it says nothing, so it is left out.
            if (end > start)
                lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }

    const ModeSpecOpt *opts = vmft->opts;
    int numvars = opts ? opts->numvarsdesc : 0;
    for (int i = 0; i < numvars; ++i) {
        const argtype &var = opts->vars[i];
        if (!var.def || !var.def[0] || strlen(var.def) > 1000)
            DROWSEL_FAIL("%s: variable \"%s\" needs a default of 1 to 1000 characters", progname, var.name);
        std::string name = short_name(var.name);
        for (const std::string &line : lines) {
            if (same_ignoring_case(name, short_name(line.substr(0, line.find(':')))))
                platform_log("%s: duplicate resource \"%s\": set in both DEFAULTS and vars[]", progname, var.name);
        }
        lines.push_back(std::string("*") + var.name + ": " + var.def);
    }

    auto *list = static_cast<const char **>(calloc(lines.size() + 1, sizeof(char *)));
    for (size_t i = 0; i < lines.size(); ++i)
        list[i] = duplicate(lines[i]);
    return list;
}

XColor allocate_gray(Display *dpy, Colormap cmap, unsigned short level, const char *name)
{
    XColor color{};
    color.red = color.green = color.blue = level;
    color.flags = DoRed | DoGreen | DoBlue;
    if (!XAllocColor(dpy, cmap, &color))
        DROWSEL_FAIL("%s: unable to allocate %s", progname, name);
    return color;
}

void use_monochrome(ModeInfo *mi)
{
    mi->npixels = 2;
    mi->pixels = static_cast<unsigned long *>(calloc(2, sizeof(unsigned long)));
    mi->pixels[0] = mi->black;
    mi->pixels[1] = mi->white;
    mi->colors = static_cast<XColor *>(calloc(2, sizeof(XColor)));
    mi->colors[0].pixel = mi->black;
    mi->colors[1].pixel = mi->white;
    mi->colors[1].red = mi->colors[1].green = mi->colors[1].blue = 65535;
    mi->colors[0].flags = mi->colors[1].flags = DoRed | DoGreen | DoBlue;
    mi->writable_p = False;
}

void make_palette(ModeInfo *mi)
{
    Display *dpy = mi->dpy;
    int n = get_integer_resource(dpy, "ncolors", "Integer");
    if (n <= 0)
        n = 64;
    if (n > 8192)
        n = 8192;
    mi->npixels = n;
    mi->colors = static_cast<XColor *>(calloc(size_t(n), sizeof(XColor)));
    mi->writable_p = mi->vmft->want_writable_colors;

    Visual *visual = mi->xgwa.visual;
    Colormap cmap = mi->xgwa.colormap;
    switch (mi->vmft->desired_color_scheme) {
    case color_scheme_uniform:
        make_uniform_colormap(dpy, visual, cmap, mi->colors, &mi->npixels, True, &mi->writable_p, True);
        break;
    case color_scheme_smooth:
        make_smooth_colormap(dpy, visual, cmap, mi->colors, &mi->npixels, True, &mi->writable_p, True);
        break;
    case color_scheme_default:
    case color_scheme_bright:
        make_random_colormap(dpy, visual, cmap, mi->colors, &mi->npixels,
                             mi->vmft->desired_color_scheme == color_scheme_bright, True, &mi->writable_p, True);
        break;
    default:
        DROWSEL_FAIL("%s: unknown color scheme in the table of %s", progname, mi->vmft->progclass);
    }

    if (mi->npixels > 2) {
        mi->pixels = static_cast<unsigned long *>(calloc(size_t(mi->npixels), sizeof(unsigned long)));
        for (int i = 0; i < mi->npixels; ++i)
            mi->pixels[i] = mi->colors[i].pixel;
    } else {
        // The few colours the maker did get are given back before black and white stand in for them.
        if (mi->npixels > 0)
            free_colors(dpy, cmap, mi->colors, mi->npixels);
        free(mi->colors);
        use_monochrome(mi);
    }
}

void load_gc_font(ModeInfo *mi)
{
    char *name = get_string_resource(mi->dpy, "font", "Font");
    if (!name || !name[0]) {
        free(name);
        return;
    }
    static const char *const kFallback = "-*-helvetica-bold-r-normal-*-180-*";
    XFontStruct *font = XLoadQueryFont(mi->dpy, name);
    if (!font) {
        platform_log("%s: font %s does not exist, using %s", progname, name, kFallback);
        font = XLoadQueryFont(mi->dpy, kFallback);
        if (!font) {
            platform_log("%s: font %s does not exist, using %s", progname, kFallback, "fixed");
            font = XLoadQueryFont(mi->dpy, "fixed");
        }
    }
    if (font) {
        // The context keeps its own copy of the font; the loaded one goes, handle and all.
        XSetFont(mi->dpy, mi->gc, font->fid);
        XFreeFont(mi->dpy, font);
    }
    free(name);
}

void fill_variables(VesprenRun *run)
{
    ModeInfo *mi = &run->mi;
    int numvars = var_count(mi);
    run->values = static_cast<VarValue *>(calloc(size_t(numvars) + 1, sizeof(VarValue)));
    run->given = static_cast<char **>(calloc(size_t(numvars) + 1, sizeof(char *)));
    for (int i = 0; i < numvars; ++i) {
        const argtype &var = opts_of(mi)->vars[i];
        VarValue &v = run->values[i];
        switch (var.type) {
        case t_String:
            v.text = run->given[i] = get_string_resource(mi->dpy, var.name, var.classname);
            break;
        case t_Float:
            v.real = float(get_float_resource(mi->dpy, var.name, var.classname));
            break;
        case t_Int:
            v.integer = get_integer_resource(mi->dpy, var.name, var.classname);
            break;
        case t_Bool:
            v.boolean = get_boolean_resource(mi->dpy, var.name, var.classname);
            break;
        default:
            DROWSEL_FAIL("%s: unknown type of variable \"%s\"", progname, var.name);
        }
    }
}

// The texts the run was given go with it, unless the hack let go of them itself; a variable left
// holding one is cleared, so nothing reads a freed text.
void free_variables(VesprenRun *run)
{
    for (int i = 0; i < var_count(&run->mi); ++i) {
        const argtype &var = opts_of(&run->mi)->vars[i];
        if (var.type != t_String || !run->given[i] || run->values[i].text != run->given[i])
            continue;
        auto **slot = static_cast<char **>(var.var);
        if (*slot == run->given[i])
            *slot = nullptr;
        free(run->given[i]);
    }
    free(run->values);
    free(run->given);
}

} // namespace

void vespren_setup(drowsel_function_table *dwft, void *setup_arg)
{
    auto *vmft = static_cast<vespren_function_table *>(setup_arg);
    ya_rand_init(0);

    dwft->init_cb = vespren_init;
    dwft->draw_cb = vespren_draw;
    dwft->reshape_cb = vespren_reshape;
    dwft->event_cb = vespren_event;
    dwft->free_cb = vespren_free;
    progclass = vmft->progclass;

    // Built once per hack table and never written after: every view's table points at the same records,
    // which live as long as the hack's code.
    static std::map<const vespren_function_table *, SetupTables> built;
    auto found = built.find(vmft);
    if (found == built.end())
        found = built.emplace(vmft, SetupTables{build_switches(vmft), build_defaults(vmft)}).first;
    dwft->options = found->second.options;
    dwft->defaults = found->second.defaults;
    dwft->progclass = vmft->progclass;
}

void *vespren_init(Display *dpy, Window window, void *setup_arg)
{
    auto *vmft = static_cast<vespren_function_table *>(setup_arg);
    DROWSEL_ASSERT(vmft, "no hack table");
    auto *run = static_cast<VesprenRun *>(calloc(1, sizeof(VesprenRun)));
    ModeInfo *mi = &run->mi;
    mi->vmft = vmft;
    mi->dpy = dpy;
    mi->window = window;
    XGetWindowAttributes(dpy, window, &mi->xgwa);

    mi->screen_number = take_screen_number();
    mi->num_screens = mi->screen_number >= 9 ? 20 : 10;

    Colormap cmap = mi->xgwa.colormap;
    mi->black = allocate_gray(dpy, cmap, 0, "black").pixel;
    mi->white = allocate_gray(dpy, cmap, 65535, "white").pixel;

    if (mono_p)
        use_monochrome(mi);
    else
        make_palette(mi);

    XGCValues gcv{};
    gcv.foreground = mi->white;
    gcv.background = mi->black;
    mi->gc = XCreateGC(dpy, window, GCForeground | GCBackground, &gcv);

    mi->fullrandom = True;
    mi->pause = get_integer_resource(dpy, "delay", "Usecs");
    mi->cycles = get_integer_resource(dpy, "cycles", "Int");
    mi->batchcount = get_integer_resource(dpy, "count", "Int");
    mi->size = get_integer_resource(dpy, "size", "Int");
    mi->threed = get_boolean_resource(dpy, "use3d", "Boolean");
    mi->threed_delta = long(get_float_resource(dpy, "delta3d", "Float"));
    mi->threed_right_color = long(get_pixel_resource(dpy, cmap, "right3d", "Color"));
    mi->threed_left_color = long(get_pixel_resource(dpy, cmap, "left3d", "Color"));
    mi->threed_both_color = long(get_pixel_resource(dpy, cmap, "both3d", "Color"));
    mi->threed_none_color = long(get_pixel_resource(dpy, cmap, "none3d", "Color"));
    mi->wireframe_p = get_boolean_resource(dpy, "wireframe", "Boolean");
    mi->fps_p = get_boolean_resource(dpy, "doFPS", "DoFPS");
    mi->root_p = True;
    mi->recursion_depth = -1.0;
    if (mi->pause < 0)
        mi->pause = 0;
    else if (mi->pause > 100000000)
        mi->pause = 100000000;

    load_gc_font(mi);
    fill_variables(run);

    XClearWindow(dpy, window);
    RunVariables variables(run);
    vmft->hack_init(mi);
    return mi;
}

unsigned long vespren_draw(Display *, Window, void *closure)
{
    auto *mi = static_cast<ModeInfo *>(closure);
    RunVariables variables(run_of(closure));
    long remembered = mi->pause;
    mi->vmft->hack_draw(mi);
    long delay = mi->pause;
    mi->pause = remembered;
    return (unsigned long)delay;
}

void vespren_reshape(Display *, Window, void *closure, unsigned int, unsigned int)
{
    auto *mi = static_cast<ModeInfo *>(closure);
    if (!mi || !mi->vmft->hack_reshape)
        return;
    RunVariables variables(run_of(closure));
    XGetWindowAttributes(mi->dpy, mi->window, &mi->xgwa);
    mi->vmft->hack_reshape(mi, mi->xgwa.width, mi->xgwa.height);
}

Bool vespren_event(Display *, Window, void *closure, XEvent *event)
{
    auto *mi = static_cast<ModeInfo *>(closure);
    if (!mi || !mi->vmft->hack_handle_events)
        return False;
    RunVariables variables(run_of(closure));
    return mi->vmft->hack_handle_events(mi, event);
}

void vespren_free(Display *, Window, void *closure)
{
    auto *mi = static_cast<ModeInfo *>(closure);
    if (!mi)
        return;
    // The hack frees its state for this screen first, while the screen is still whole.
    if (mi->vmft->hack_free) {
        RunVariables variables(run_of(closure));
        mi->vmft->hack_free(mi);
    }
    free_variables(run_of(closure));

    Colormap cmap = mi->xgwa.colormap;
    unsigned long black_and_white[2] = {mi->black, mi->white};
    if (mi->pixels && !(mi->npixels == 2 && mi->pixels[0] == mi->black && mi->pixels[1] == mi->white))
        XFreeColors(mi->dpy, cmap, mi->pixels, mi->npixels, 0);
    XFreeColors(mi->dpy, cmap, black_and_white, 2, 0);
    free(mi->pixels);
    free(mi->colors);
    if (mi->gc)
        XFreeGC(mi->dpy, mi->gc);
    give_back_screen_number(mi->screen_number);
    free(run_of(closure));
}
