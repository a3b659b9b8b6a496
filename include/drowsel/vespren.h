#pragma once

// The older per-screen hack interface: a hack supplies init, draw, reshape, free and event functions
// taking one ModeInfo per screen, one defaults text and a table of switches and variables. The adapter
// runs such a hack under the host's drowsel_function_table.
//
// A vespren hack exports its host table without macros:
//
//   static vespren_function_table engine_vespren_function_table = {"Engine", engine_defaults, ...};
//   extern "C" DROWSEL_EXPORT drowsel_function_table engine_drowsel_function_table =
//       vespren_drowsel_function_table(&engine_vespren_function_table, vespren_gl_compute_fps);

#include <drowsel/screenhack.h>

enum vespren_type : int { t_String = 0, t_Float = 1, t_Int = 2, t_Bool = 3 };

// One variable the adapter fills from the resource database before the hack's init.
struct argtype {
    void *var;
    const char *name;
    const char *classname;
    const char *def;
    vespren_type type;
};

struct OptionStruct {
    const char *opt;
    const char *desc;
};

struct ModeSpecOpt {
    int numopts;
    XrmOptionDescRec *opts;
    int numvarsdesc;
    argtype *vars;
    OptionStruct *desc;
};

enum vespren_color_scheme : int {
    color_scheme_default = 0,
    color_scheme_uniform = 1,
    color_scheme_smooth = 2,
    color_scheme_bright = 3,
};

struct ModeInfo;

struct vespren_function_table {
    const char *progclass;
    const char *defaults;
    Bool want_writable_colors;
    int desired_color_scheme;
    void (*hack_init)(ModeInfo *);
    void (*hack_draw)(ModeInfo *);
    void (*hack_reshape)(ModeInfo *, int width, int height);
    void (*hack_refresh)(ModeInfo *);
    void (*hack_free)(ModeInfo *);
    Bool (*hack_handle_events)(ModeInfo *, XEvent *);
    ModeSpecOpt *opts;
};

// The per-screen record, one per start of the animation.
struct ModeInfo {
    vespren_function_table *vmft;
    Display *dpy;
    Window window;
    Bool root_p;
    int num_screens;
    int screen_number;
    int npixels;
    unsigned long *pixels;
    XColor *colors;
    Bool writable_p;
    unsigned long white;
    unsigned long black;
    XWindowAttributes xgwa;
    GC gc;
    long pause;
    Bool fullrandom;
    long cycles;
    long batchcount;
    long size;
    Bool threed;
    long threed_left_color;
    long threed_right_color;
    long threed_both_color;
    long threed_none_color;
    long threed_delta;
    Bool wireframe_p;
    Bool is_drawn;
    fps_state *fpst;
    Bool fps_p;
    unsigned long polygon_count;
    double recursion_depth;
};

// The host callbacks the adapter installs.
void vespren_setup(drowsel_function_table *, void *setup_arg);
void *vespren_init(Display *, Window, void *setup_arg);
unsigned long vespren_draw(Display *, Window, void *closure);
void vespren_reshape(Display *, Window, void *closure, unsigned int width, unsigned int height);
Bool vespren_event(Display *, Window, void *closure, XEvent *);
void vespren_free(Display *, Window, void *closure);

// The host table a vespren hack exports: the adapter's setup fills in everything else.
constexpr drowsel_function_table vespren_drowsel_function_table(
    vespren_function_table *table, void (*fps_cb)(Display *, Window, fps_state *, void *closure) = nullptr)
{
    drowsel_function_table t{};
    t.setup_cb = vespren_setup;
    t.setup_arg = table;
    t.fps_cb = fps_cb;
    return t;
}

// Accessors hacks of this interface use on their ModeInfo.
inline Display *MI_DISPLAY(const ModeInfo *mi) { return mi->dpy; }
inline Window MI_WINDOW(const ModeInfo *mi) { return mi->window; }
inline int MI_WIDTH(const ModeInfo *mi) { return mi->xgwa.width; }
inline int MI_HEIGHT(const ModeInfo *mi) { return mi->xgwa.height; }
inline int MI_SCREEN(const ModeInfo *mi) { return mi->screen_number; }
inline int MI_NUM_SCREENS(const ModeInfo *mi) { return mi->num_screens; }
inline Visual *MI_VISUAL(const ModeInfo *mi) { return mi->xgwa.visual; }
inline Colormap MI_COLORMAP(const ModeInfo *mi) { return mi->xgwa.colormap; }
inline int MI_DEPTH(const ModeInfo *mi) { return mi->xgwa.depth; }
inline GC MI_GC(const ModeInfo *mi) { return mi->gc; }
inline unsigned long MI_WHITE_PIXEL(const ModeInfo *mi) { return mi->white; }
inline unsigned long MI_BLACK_PIXEL(const ModeInfo *mi) { return mi->black; }
inline int MI_NPIXELS(const ModeInfo *mi) { return mi->npixels; }
inline unsigned long MI_PIXEL(const ModeInfo *mi, int n) { return mi->pixels[n]; }
inline long MI_PAUSE(const ModeInfo *mi) { return mi->pause; }
inline long MI_CYCLES(const ModeInfo *mi) { return mi->cycles; }
inline long MI_COUNT(const ModeInfo *mi) { return mi->batchcount; }
inline long MI_SIZE(const ModeInfo *mi) { return mi->size; }
inline Bool MI_IS_WIREFRAME(const ModeInfo *mi) { return mi->wireframe_p; }
inline Bool MI_IS_FPS(const ModeInfo *mi) { return mi->fps_p; }
inline Bool MI_IS_FULLRANDOM(const ModeInfo *mi) { return mi->fullrandom; }
