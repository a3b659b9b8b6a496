#pragma once

// What a display hack sees of its host: the function table it exports, the switch table format, the
// process-wide program name, and resource access through its display.

#include <drowsel/ombrel.h>

struct fps_state;

// One command-line switch; tables end with a record whose option is null.
enum : int { XrmoptionNoArg = 0, XrmoptionSepArg = 1 };
struct XrmOptionDescRec {
    const char *option;
    const char *specifier;
    int argKind;
    void *value;
};

// A hack's description, exported by its bundle as "<bundle name in lower case>_drowsel_function_table".
struct drowsel_function_table {
    const char *progclass;
    const char *const *defaults;
    const XrmOptionDescRec *options;
    void (*setup_cb)(drowsel_function_table *, void *setup_arg);
    void *setup_arg;
    void *(*init_cb)(Display *, Window, void *setup_arg);
    unsigned long (*draw_cb)(Display *, Window, void *closure);
    void (*reshape_cb)(Display *, Window, void *closure, unsigned int width, unsigned int height);
    Bool (*event_cb)(Display *, Window, void *closure, XEvent *);
    void (*free_cb)(Display *, Window, void *closure);
    void (*fps_cb)(Display *, Window, fps_state *, void *closure);
    Visual *(*pick_visual_hook)(Screen *);
    Bool (*validate_visual_hook)(Screen *, const char *, Visual *);
};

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

// Marks the symbols a saver bundle exports (its function table and its principal class factory).
// Use inside extern "C" { ... }.
#define DROWSEL_EXPORT __attribute__((visibility("default")))
