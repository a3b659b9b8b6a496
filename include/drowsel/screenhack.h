#pragma once

// What a display hack sees of its host: the function table it exports, the switch table format, the
// process-wide program name, and resource access through its display.

#include <drowsel/ombrel.h>

DROWSEL_BEGIN_DECLS

struct fps_state;
typedef struct fps_state fps_state;

// One command-line switch; tables end with a record whose option is null.
enum DROWSEL_ENUM_BASE(int) { XrmoptionNoArg = 0, XrmoptionSepArg = 1 };
struct XrmOptionDescRec {
    const char *option;
    const char *specifier;
    int argKind;
    void *value;
};
typedef struct XrmOptionDescRec XrmOptionDescRec;

// A hack's description, exported by its bundle as "<bundle name in lower case>_drowsel_function_table",
// a writable global with default visibility. From C or C++ (in C++ inside extern "C" { ... }):
//
//   DROWSEL_EXPORT struct drowsel_function_table sparkle_drowsel_function_table = {
//       "Sparkle", sparkle_defaults, sparkle_options, NULL, NULL,
//       sparkle_init, sparkle_draw, sparkle_reshape, sparkle_event, sparkle_free, NULL, NULL, NULL,
//   };
//
// The fields, in order: progclass, defaults, options, setup_cb, setup_arg, init_cb, draw_cb, reshape_cb,
// event_cb, free_cb, fps_cb, pick_visual_hook, validate_visual_hook. setup_cb, setup_arg, fps_cb and the two
// visual hooks may be null; the five callbacks from init_cb to free_cb must be there once setup_cb has run.
struct drowsel_function_table {
    const char *progclass;
    // Default resource lines (".delay: 10000"), ended by a null.
    const char *const *defaults;
    const XrmOptionDescRec *options;
    // Runs once, before anything else, and may fill in every other field.
    void (*setup_cb)(struct drowsel_function_table *, void *setup_arg);
    void *setup_arg;
    // Returns the hack's state, the closure the other callbacks get.
    void *(*init_cb)(Display *, Window, void *setup_arg);
    // Draws one frame; returns the microseconds to wait before the next.
    unsigned long (*draw_cb)(Display *, Window, void *closure);
    void (*reshape_cb)(Display *, Window, void *closure, unsigned int width, unsigned int height);
    // True when the hack used the event.
    Bool (*event_cb)(Display *, Window, void *closure, XEvent *);
    void (*free_cb)(Display *, Window, void *closure);
    // Null: the host's screenhack_do_fps when the frame rate is shown.
    void (*fps_cb)(Display *, Window, fps_state *, void *closure);
    Visual *(*pick_visual_hook)(Screen *);
    Bool (*validate_visual_hook)(Screen *, const char *, Visual *);
};
typedef struct drowsel_function_table drowsel_function_table;

// The name of the `index`-th callback from init_cb to free_cb that the table lacks ("draw_cb"), or null when it
// lacks fewer: a host checks a table with it before the first call, and a checker lists them all.
static inline const char *drowsel_missing_callback(const drowsel_function_table *table, int index)
{
    const struct {
        int present;
        const char *name;
    } callbacks[] = {
        {table->init_cb != 0, "init_cb"},       {table->draw_cb != 0, "draw_cb"},
        {table->reshape_cb != 0, "reshape_cb"}, {table->event_cb != 0, "event_cb"},
        {table->free_cb != 0, "free_cb"},
    };
    for (unsigned i = 0; i < sizeof callbacks / sizeof callbacks[0]; ++i)
        if (!callbacks[i].present && index-- == 0)
            return callbacks[i].name;
    return 0;
}

// Set to the hack's progclass when its view is made; every "%s: " diagnostic prints progname.
extern const char *progname;
extern const char *progclass;
extern int mono_p;

// Ends the run of the hack's view, where a stand-alone hack would exit with status 1: the host logs the
// reason (printf-style, without the program name) under the saver's name and shows it in the view's window;
// other views of the process go on. Does not return.
void drowsel_fatal(const char *format, ...) __attribute__((noreturn, format(printf, 1, 2)));

char *get_string_resource(Display *, const char *name, const char *res_class);
Bool get_boolean_resource(Display *, const char *name, const char *res_class);
int get_integer_resource(Display *, const char *name, const char *res_class);
double get_float_resource(Display *, const char *name, const char *res_class);
unsigned long get_pixel_resource(Display *, Colormap, const char *name, const char *res_class);
int parse_time(const char *string, Bool seconds_default_p, Bool silent_p);
unsigned int get_time_resource(Display *, const char *name, const char *res_class, Bool sec_p);
unsigned int get_seconds_resource(Display *, const char *name, const char *res_class);
unsigned int get_minutes_resource(Display *, const char *name, const char *res_class);

DROWSEL_END_DECLS
