/* Both kinds of exported table, written in C as a saver's source writes them: a host table given field by
 * field, and an older per-screen hack's table through the adapter's initializer. Compiled, not run. */
#include <drowsel/fps-gl.h>
#include <drowsel/vespren.h>
#include <drowsel/yarandom.h>

#include <stddef.h>

static void *check_init(Display *dpy, Window window, void *setup_arg) { return setup_arg; }
static unsigned long check_draw(Display *dpy, Window window, void *closure) { return 10000; }
static void check_reshape(Display *dpy, Window window, void *closure, unsigned int width, unsigned int height) {}
static Bool check_event(Display *dpy, Window window, void *closure, XEvent *event) { return False; }
static void check_free(Display *dpy, Window window, void *closure) {}

DROWSEL_EXPORT struct drowsel_function_table check_drowsel_function_table = {
    "Check", NULL, NULL, NULL, NULL, check_init, check_draw, check_reshape, check_event, check_free, NULL, NULL, NULL,
};

static void mode_init(ModeInfo *mi) { XClearWindow(MI_DISPLAY(mi), MI_WINDOW(mi)); }
static void mode_draw(ModeInfo *mi) { mi->pause = (long)(random_fraction(1.0) * 1000); }

static struct vespren_function_table mode_vespren_function_table = {
    "Mode", "*delay: 20000", False, color_scheme_default, mode_init, mode_draw, NULL, NULL, NULL, NULL, NULL,
};

DROWSEL_EXPORT struct drowsel_function_table mode_drowsel_function_table =
    VESPREN_DROWSEL_FUNCTION_TABLE(&mode_vespren_function_table, vespren_gl_compute_fps);
