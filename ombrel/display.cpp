// The display, its one screen and visual, and the root window that stands for the host view.
#include "ombrel/ombrel_private.h"

#include "platform/GraphicsContext.h"

#include <drowsel/screenhack.h>

#include <QImage>

#include <cstdlib>
#include <cstring>

// Every piece is zeroed by calloc and later released with free in ombrel_free_display. The
// visual's masks match the 0xRRGGBB layout that set_color and XQueryColor read from pixels.
Display *ombrel_make_display(OmbrelViewHost *view)
{
    DROWSEL_ASSERT(view, "no view for the display");
    auto *d = static_cast<Display *>(calloc(1, sizeof(Display)));
    auto *screen = static_cast<Screen *>(calloc(1, sizeof(Screen)));
    d->screen = screen;
    screen->dpy = d;

    auto *v = static_cast<Visual *>(calloc(1, sizeof(Visual)));
    v->visualid = 0;
    v->c_class = TrueColor;
    v->red_mask = 0xff0000;
    v->green_mask = 0x00ff00;
    v->blue_mask = 0x0000ff;
    v->bits_per_rgb = 8;
    screen->visual = v;

    d->timers_data = ombrel_sources_init(d);

    auto *w = static_cast<ombrel_Drawable *>(calloc(1, sizeof(ombrel_Drawable)));
    w->type = WINDOW;
    w->window.view = view;
    // Opaque black, the colour XClearArea paints for the root.
    w->window.background = 0xff000000;
    w->context = view->rootContext();
    d->main_window = w;

    // This call must follow the view and context assignments, because it reads the view's frame
    // and position and marks the whole context damaged.
    ombrel_window_resized(d, w);
    return d;
}

void ombrel_window_resized(Display *d, Window w)
{
    DROWSEL_ASSERT(w->type == WINDOW, "not a window");
    w->frame = w->window.view->viewFrame();
    int wx, wy;
    // The view's origin in root coordinates picks the screen, and a screenAt result below 0 falls
    // back to screen 0.
    XTranslateCoordinates(d, w, nullptr, 0, 0, &wx, &wy, nullptr);
    // A window dragged partly off every screen still belongs to one: the first.
    int screen = w->window.view->screenAt(float(wx), float(wy));
    d->screen_number = screen < 0 ? 0 : screen;
    // On the first call snapshot is still null from calloc, and deleting null does nothing.
    delete w->snapshot;
    w->snapshot = nullptr;
    // A window of a new size is shown whole again.
    w->context->addDamage(QRect(0, 0, w->context->width(), w->context->height()));
}

void ombrel_free_display(Display *d)
{
    // Sources are cleared before their data is freed. The snapshot was made with new, while
    // everything else came from calloc.
    ombrel_sources_clear(d);
    ombrel_sources_free(d->timers_data);
    free(d->screen->visual);
    free(d->screen);
    delete d->main_window->snapshot;
    free(d->main_window);
    free(d);
}

OmbrelViewHost *ombrel_window_view(Window w)
{
    DROWSEL_ASSERT(w->type == WINDOW, "not a window");
    return w->window.view;
}

ombrel_sources_data *display_sources_data(Display *d)
{
    return d->timers_data;
}

Window XRootWindow(Display *d, int)
{
    // The screen number is ignored, because the main window is the only root.
    return d->main_window;
}

Screen *XDefaultScreenOfDisplay(Display *d)
{
    return d->screen;
}

Visual *XDefaultVisualOfScreen(Screen *s)
{
    return s->visual;
}

Display *XDisplayOfScreen(Screen *s)
{
    return s->dpy;
}

int XDisplayNumberOfScreen(Screen *)
{
    return 0;
}

int XScreenNumberOfScreen(Screen *)
{
    return 0;
}

int XDisplayWidth(Display *d, int)
{
    // The display's size is the main window's frame, not the size of a physical screen.
    return int(d->main_window->frame.size.width);
}

int XDisplayHeight(Display *d, int)
{
    return int(d->main_window->frame.size.height);
}

Status XGetWindowAttributes(Display *d, Window w, XWindowAttributes *a)
{
    DROWSEL_ASSERT(w->type == WINDOW, "not a window");
    memset(a, 0, sizeof(*a));
    a->x = int(w->frame.origin.x);
    a->y = int(w->frame.origin.y);
    a->width = int(w->frame.size.width);
    a->height = int(w->frame.size.height);
    a->depth = 32;
    a->screen = d->screen;
    a->visual = d->screen->visual;
    return 0;
}

Status XGetGeometry(Display *d, Drawable dr, Window *root, int *x, int *y, unsigned int *w, unsigned int *h,
                    unsigned int *bw, unsigned int *depth)
{
    *root = d->main_window;
    *x = int(dr->frame.origin.x);
    *y = int(dr->frame.origin.y);
    *w = (unsigned int)dr->frame.size.width;
    *h = (unsigned int)dr->frame.size.height;
    *bw = 0;
    *depth = dr->type == WINDOW ? 32 : (unsigned int)dr->pixmap.depth;
    return True;
}

Bool XTranslateCoordinates(Display *, Window w, Window, int src_x, int src_y, int *dest_x, int *dest_y,
                           Window *child)
{
    if (!w || w->type != WINDOW)
        drowsel_fatal("XTranslateCoordinates: not a window");
    // The destination window is ignored. The result is the view's origin in root coordinates plus
    // the point, truncated to int, and child is the window itself.
    ombrel_Point origin = w->window.view->viewOriginInRoot();
    *dest_x = int(origin.x + float(src_x));
    *dest_y = int(origin.y + float(src_y));
    if (child)
        *child = w;
    return True;
}

Bool XQueryPointer(Display *, Window w, Window *root, Window *child, int *root_x, int *root_y, int *win_x,
                   int *win_y, unsigned int *mask)
{
    if (!w || w->type != WINDOW)
        drowsel_fatal("XQueryPointer: not a window");
    ombrel_Point origin = w->window.view->viewOriginInRoot();
    ombrel_Point p = w->window.view->pointerInRoot();
    if (root_x)
        *root_x = int(p.x);
    if (root_y)
        *root_y = int(p.y);
    // Window-relative positions are the root pointer minus the view's origin. Every output is
    // optional, and mask, root and child are always reported as empty.
    if (win_x)
        *win_x = int(p.x - origin.x);
    if (win_y)
        *win_y = int(p.y - origin.y);
    if (mask)
        *mask = 0;
    if (root)
        *root = nullptr;
    if (child)
        *child = nullptr;
    return True;
}

int XFlush(Display *)
{
    return 0;
}

int XSync(Display *, Bool)
{
    return 0;
}

KeySym XKeycodeToKeysym(Display *, KeyCode code, int)
{
    // Keycodes stand for keysyms directly.
    return code;
}

int XLookupString(XKeyEvent *e, char *buffer, int size, KeySym *keysym, XComposeStatus *)
{
    if (keysym)
        *keysym = e->keycode;
    // The low byte of the keycode is the character, and the buffer is terminated only when it
    // holds at least two bytes.
    if (size >= 1)
        buffer[0] = char(e->keycode & 0xff);
    if (size >= 2)
        buffer[1] = 0;
    return 0;
}

int visual_depth(Screen *, Visual *)
{
    // These constants match the TrueColor visual that ombrel_make_display builds.
    return 32;
}

int visual_cells(Screen *, Visual *)
{
    return 0xffffff;
}

int visual_class(Screen *, Visual *)
{
    return TrueColor;
}

int has_writable_cells(Screen *, Visual *)
{
    return 0;
}

int use_subwindow_mode_p(Screen *, Window)
{
    return 0;
}
