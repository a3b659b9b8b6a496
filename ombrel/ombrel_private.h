#pragma once

// The emulation's own records and the operations the host and the emulation's modules share.
// Hacks include ombrel.h only.

#include <drowsel/ombrel.h>

#include <QRect>
#include <QRegion>
#include <QSize>
#include "platform/PlatformLog.h"

#include <functional>
#include <map>
#include <unordered_set>
#include <vector>

class GraphicsContext;
class QImage;

// The resource database behind a display (the view's PrefsReader): what get_string_resource and its kin
// read. Declared here so that resource access by display needs only the emulation.
class OmbrelResources {
public:
    // Newly allocated with malloc; the caller frees it. Null when unset.
    virtual char *getStringResource(const char *name) const = 0;
    virtual bool getBooleanResource(const char *name) const = 0;
    virtual int getIntegerResource(const char *name) const = 0;
    virtual double getFloatResource(const char *name) const = 0;

protected:
    ~OmbrelResources() = default;
};

struct ombrel_Point { float x, y; };
struct ombrel_Size { float width, height; };
struct ombrel_Rect { ombrel_Point origin; ombrel_Size size; };

// What the emulated display needs of the view that stands for its root window.
class OmbrelViewHost {
public:
    virtual ~OmbrelViewHost() = default;
    // The surface the root window draws into: an image of the view's size in device pixels, shown once
    // per frame. The context object stays the same for the life of the view; on resize it is re-aimed
    // at the new image.
    virtual GraphicsContext *rootContext() = 0;
    // The view's rectangle in pixels, origin bottom-left.
    virtual ombrel_Rect viewFrame() = 0;
    // The view's top-left corner in root coordinates (origin at the top-left of the first screen, y down).
    virtual ombrel_Point viewOriginInRoot() = 0;
    // The pointer in root coordinates.
    virtual ombrel_Point pointerInRoot() = 0;
    // The index of the screen that shows root position (x, y), or -1 when none does.
    virtual int screenAt(float x, float y) = 0;
    // Whether anything shows the root window's surface. Clearing one that nothing shows (the hack draws
    // with OpenGL) is skipped: it would only fill memory that stays unseen.
    virtual bool showsRootSurface() const { return true; }
    virtual OmbrelResources *prefsReader() = 0;
    // Bracket every callback of the hack, frames, events, Xt timeouts and inputs alike: entering makes the
    // view's drawing state current (for a view that draws with OpenGL, its context too) along with what the
    // hack's code reads process-wide on the view's behalf; leaving puts back what was in force before.
    // Brackets nest.
    virtual void enterCallback() {}
    virtual void leaveCallback() {}
    // Runs a callback of the hack (an Xt timeout or input) inside the view's bracket; a view ends its run
    // when the callback fails.
    virtual void runHackCallback(const std::function<void()> &callback);
};

// Holds a view's callback bracket open for the life of the scope; a null view brackets nothing.
class OmbrelCallbackScope {
public:
    explicit OmbrelCallbackScope(OmbrelViewHost *view) : m_view(view)
    {
        if (m_view)
            m_view->enterCallback();
    }
    ~OmbrelCallbackScope()
    {
        if (m_view)
            m_view->leaveCallback();
    }
    OmbrelCallbackScope(const OmbrelCallbackScope &) = delete;
    OmbrelCallbackScope &operator=(const OmbrelCallbackScope &) = delete;

private:
    OmbrelViewHost *m_view;
};

inline void OmbrelViewHost::runHackCallback(const std::function<void()> &callback)
{
    OmbrelCallbackScope scope(this);
    callback();
}

struct ombrel_Screen {
    Display *dpy;
    Visual *visual;
};

struct ombrel_Visual {
    uint32_t visualid;
    int c_class;
    unsigned long red_mask, green_mask, blue_mask;
    int bits_per_rgb;
};

struct ombrel_Display {
    Window main_window;
    Screen *screen;
    ombrel_sources_data *timers_data;
    int screen_number;
    // Whether new GCs draw smoothed: the saver's "antialias" resource, read when the first GC is made
    // (0 not yet read, 1 off, 2 on).
    int antialias_resource;
};

enum ombrel_DrawableType { WINDOW = 0, PIXMAP = 1 };

struct ombrel_Drawable {
    ombrel_DrawableType type;
    GraphicsContext *context;
    // A snapshot of a pixmap's contents kept for area copies; every drawing into the drawable drops it.
    QImage *snapshot;
    ombrel_Rect frame;
    union {
        struct {
            OmbrelViewHost *view;
            unsigned long background;
        } window;
        struct {
            int depth;
            uint32_t *buffer;
        } pixmap;
    };
};

struct ombrel_GC {
    XGCValues gcv{};
    unsigned int depth = 0;
    // The clip in force when clipped (a clip mask's set pixels or the clip rectangles), relative to the clip
    // origin; clip_rects holds the same region's y-x banded rectangles for the painters. gcv.clip_mask is
    // non-null exactly when clipped, and is never read as a pixmap: it is the hack's handle, or a marker for
    // clip rectangles.
    bool clipped = false;
    QRegion clip_region;
    std::vector<QRect> clip_rects;
    // The pixels of the tile and the stipple when they were set (the stipple's as 0 or 1), row by row. An
    // unset tile is one of the foreground the GC was created with; an unset stipple is all ones.
    std::vector<uint32_t> tile_pixels;
    int tile_width = 0, tile_height = 0;
    uint32_t default_tile_pixel = 0;
    std::vector<uint8_t> stipple_bits;
    int stipple_width = 0, stipple_height = 0;
    // The dash list: lengths of alternating on and off dashes, none zero.
    std::vector<unsigned char> dashes{4};
};

// Xt timeouts and input sources of one display: they go with it, and with the hack's run on it.
struct ombrel_sources_data {
    Display *dpy;
    std::unordered_set<XtIntervalId> timeouts;
    std::map<int, XtInputId> inputs;
};

// Display life cycle, called by the host.
Display *ombrel_make_display(OmbrelViewHost *view);
void ombrel_window_resized(Display *, Window);
void ombrel_free_display(Display *);
OmbrelViewHost *ombrel_window_view(Window);
ombrel_sources_data *display_sources_data(Display *);

// Xt timeouts and inputs of a display. Their callbacks run from the main loop, each after the display's
// view has made its context current. ombrel_sources_clear removes every one still there (the host calls it
// when the hack's run ends).
ombrel_sources_data *ombrel_sources_init(Display *);
void ombrel_sources_clear(Display *);
void ombrel_sources_free(ombrel_sources_data *);

// Draws a decoded picture into d: the drawable is cleared (a window to its background, a pixmap to
// black), the picture scaled to fit, centred and turned upright by its orientation tag (EXIF 1-8; any
// other value draws it as it is). geom_ret, when given, receives the rectangle it occupies, measured from
// the bottom-left corner. A picture decoded smaller than its file passes the file's size as `stored`: the fit,
// and so geom_ret, depend on the file alone, not on how far a decoder chose to shrink it.
void ombrel_draw_picture(Display *, Drawable, const QImage &picture, XRectangle *geom_ret, int orientation,
                         QSize stored = QSize());
// The size a picture of width x height with the given orientation tag is shown at in d, in its stored
// (unturned) orientation: what a decoder needs to produce, at most.
void ombrel_picture_stored_size(Drawable d, int width, int height, int orientation, int *width_ret,
                                int *height_ret);
