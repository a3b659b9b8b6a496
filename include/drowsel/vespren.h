#pragma once

// The older per-screen hack interface: a hack supplies init, draw, reshape, free and event functions
// taking one ModeInfo per screen, one defaults text and a table of switches and variables. The adapter
// runs such a hack under the host's drowsel_function_table.
//
// A vespren hack exports its host table, from C or C++ (in C++ inside extern "C" { ... }):
//
//   static struct vespren_function_table engine_vespren_function_table = {"Engine", engine_defaults, ...};
//   DROWSEL_EXPORT struct drowsel_function_table engine_drowsel_function_table =
//       VESPREN_DROWSEL_FUNCTION_TABLE(&engine_vespren_function_table, vespren_gl_compute_fps);

#include <drowsel/screenhack.h>

DROWSEL_BEGIN_DECLS

enum vespren_type DROWSEL_ENUM_BASE(int) { t_String = 0, t_Float = 1, t_Int = 2, t_Bool = 3 };
typedef enum vespren_type vespren_type;

// One variable the adapter fills from the resource database before the hack's init.
struct argtype {
    void *var;
    const char *name;
    const char *classname;
    const char *def;
    vespren_type type;
};
typedef struct argtype argtype;

struct OptionStruct {
    const char *opt;
    const char *desc;
};
typedef struct OptionStruct OptionStruct;

struct ModeSpecOpt {
    int numopts;
    XrmOptionDescRec *opts;
    int numvarsdesc;
    argtype *vars;
    OptionStruct *desc;
};
typedef struct ModeSpecOpt ModeSpecOpt;

enum vespren_color_scheme DROWSEL_ENUM_BASE(int) {
    color_scheme_default = 0,
    color_scheme_uniform = 1,
    color_scheme_smooth = 2,
    color_scheme_bright = 3,
};

struct ModeInfo;
typedef struct ModeInfo ModeInfo;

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
typedef struct vespren_function_table vespren_function_table;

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

// The host table a vespren hack exports, as an initializer: the adapter's setup fills in everything else.
// fps_cb may be 0 (the host's Xlib overlay) or, for OpenGL hacks, vespren_gl_compute_fps.
#define VESPREN_DROWSEL_FUNCTION_TABLE(table, fps_cb) \
    { 0, 0, 0, vespren_setup, (table), 0, 0, 0, 0, 0, (fps_cb), 0, 0 }

#ifdef __cplusplus
// The same table as a value, for C++ callers.
constexpr drowsel_function_table vespren_drowsel_function_table(
    vespren_function_table *table, void (*fps_cb)(Display *, Window, fps_state *, void *closure) = nullptr)
{
    return VESPREN_DROWSEL_FUNCTION_TABLE(table, fps_cb);
}
#endif

// Accessors hacks of this interface use on their ModeInfo.
static inline Display *MI_DISPLAY(const ModeInfo *mi) { return mi->dpy; }
static inline Window MI_WINDOW(const ModeInfo *mi) { return mi->window; }
static inline int MI_WIDTH(const ModeInfo *mi) { return mi->xgwa.width; }
static inline int MI_HEIGHT(const ModeInfo *mi) { return mi->xgwa.height; }
static inline int MI_SCREEN(const ModeInfo *mi) { return mi->screen_number; }
static inline int MI_NUM_SCREENS(const ModeInfo *mi) { return mi->num_screens; }
static inline Visual *MI_VISUAL(const ModeInfo *mi) { return mi->xgwa.visual; }
static inline Colormap MI_COLORMAP(const ModeInfo *mi) { return mi->xgwa.colormap; }
static inline int MI_DEPTH(const ModeInfo *mi) { return mi->xgwa.depth; }
static inline GC MI_GC(const ModeInfo *mi) { return mi->gc; }
static inline unsigned long MI_WHITE_PIXEL(const ModeInfo *mi) { return mi->white; }
static inline unsigned long MI_BLACK_PIXEL(const ModeInfo *mi) { return mi->black; }
static inline int MI_NPIXELS(const ModeInfo *mi) { return mi->npixels; }
static inline unsigned long MI_PIXEL(const ModeInfo *mi, int n) { return mi->pixels[n]; }
static inline long MI_PAUSE(const ModeInfo *mi) { return mi->pause; }
static inline long MI_CYCLES(const ModeInfo *mi) { return mi->cycles; }
static inline long MI_COUNT(const ModeInfo *mi) { return mi->batchcount; }
static inline long MI_SIZE(const ModeInfo *mi) { return mi->size; }
static inline Bool MI_IS_WIREFRAME(const ModeInfo *mi) { return mi->wireframe_p; }
static inline Bool MI_IS_FPS(const ModeInfo *mi) { return mi->fps_p; }
static inline Bool MI_IS_FULLRANDOM(const ModeInfo *mi) { return mi->fullrandom; }

DROWSEL_END_DECLS
