#pragma once

// The Xlib and Xt interface that display hacks are written against, emulated over the platform's
// 2-D painter. Declarations have C++ linkage and X constants are enumerators, never macros, so that
// none of this meets the real libX11 or a Qt header that uses the same words.

#include <cstdint>

// ---------------------------------------------------------------------------------------------------
// Basic types and constants

typedef int Bool;
typedef int Status;
typedef unsigned long XID;
typedef uint32_t KeySym;
typedef uint32_t KeyCode;
typedef void *XPointer;
typedef void *XtPointer;

enum : int { False = 0, True = 1 };
// The X "nothing" handle; every handle type here is a pointer, so None converts to any of them.
constexpr decltype(nullptr) None = nullptr;

struct ombrel_Display;
struct ombrel_Screen;
struct ombrel_Visual;
struct ombrel_Drawable;
struct ombrel_GC;
struct ombrel_Colormap;
struct ombrel_Font;
struct ombrel_XtAppContext;
struct ombrel_XtIntervalId;
struct ombrel_XtInputId;
struct ombrel_sources_data;

typedef struct ombrel_Display Display;
typedef struct ombrel_Screen Screen;
typedef struct ombrel_Visual Visual;
typedef struct ombrel_Drawable *Drawable;
typedef struct ombrel_Drawable *Window;
typedef struct ombrel_Drawable *Pixmap;
typedef struct ombrel_GC *GC;
typedef struct ombrel_Colormap *Colormap;
typedef struct ombrel_Font *Font;
typedef struct ombrel_XtAppContext *XtAppContext;
typedef struct ombrel_XtIntervalId *XtIntervalId;
typedef struct ombrel_XtInputId *XtInputId;

// Request results: Success, or the X error code of a request that could not be carried out.
enum : int { Success = 0, BadAlloc = 11 };
enum : int { TrueColor = 4 };
enum : int { MSBFirst = 1, LSBFirst = 0 };
enum : int { XYBitmap = 0, XYPixmap = 1, ZPixmap = 2 };
constexpr unsigned long AllPlanes = ~0UL;

// Event types and modifier masks.
enum : int { KeyPress = 2, KeyRelease = 3, ButtonPress = 4, ButtonRelease = 5, MotionNotify = 6 };
enum : unsigned int {
    ShiftMask = 1u << 0, LockMask = 1u << 1, ControlMask = 1u << 2,
    Mod1Mask = 1u << 3, Mod2Mask = 1u << 4, Mod3Mask = 1u << 5, Mod4Mask = 1u << 6, Mod5Mask = 1u << 7,
    Button1Mask = 1u << 8, Button2Mask = 1u << 9, Button3Mask = 1u << 10, Button4Mask = 1u << 11,
    Button5Mask = 1u << 12,
};
enum : unsigned int { Button1 = 1, Button2 = 2, Button3 = 3, Button4 = 4, Button5 = 5 };

// Graphics functions, line and fill styles.
enum : int {
    GXclear = 0, GXand = 1, GXandReverse = 2, GXcopy = 3, GXandInverted = 4, GXnoop = 5, GXxor = 6,
    GXor = 7, GXnor = 8, GXequiv = 9, GXinvert = 10, GXorReverse = 11, GXcopyInverted = 12,
    GXorInverted = 13, GXnand = 14, GXset = 15,
};
enum : int { LineSolid = 0, LineOnOffDash = 1, LineDoubleDash = 2 };
enum : int { CapNotLast = 0, CapButt = 1, CapRound = 2, CapProjecting = 3 };
enum : int { JoinMiter = 0, JoinRound = 1, JoinBevel = 2 };
enum : int { FillSolid = 0, FillTiled = 1, FillStippled = 2, FillOpaqueStippled = 3 };
enum : int { EvenOddRule = 0, WindingRule = 1 };
enum : int { ClipByChildren = 0, IncludeInferiors = 1 };
enum : int { CoordModeOrigin = 0, CoordModePrevious = 1 };
enum : int { Complex = 0, Nonconvex = 1, Convex = 2 };
enum : int { DoRed = 1, DoGreen = 2, DoBlue = 4 };

// GC value mask bits.
enum : unsigned long {
    GCFunction = 1UL << 0, GCPlaneMask = 1UL << 1, GCForeground = 1UL << 2, GCBackground = 1UL << 3,
    GCLineWidth = 1UL << 4, GCLineStyle = 1UL << 5, GCCapStyle = 1UL << 6, GCJoinStyle = 1UL << 7,
    GCFillStyle = 1UL << 8, GCFillRule = 1UL << 9, GCTile = 1UL << 10, GCStipple = 1UL << 11,
    GCTileStipXOrigin = 1UL << 12, GCTileStipYOrigin = 1UL << 13, GCFont = 1UL << 14,
    GCSubwindowMode = 1UL << 15, GCGraphicsExposures = 1UL << 16, GCClipXOrigin = 1UL << 17,
    GCClipYOrigin = 1UL << 18, GCClipMask = 1UL << 19, GCDashOffset = 1UL << 20, GCDashList = 1UL << 21,
    GCArcMode = 1UL << 22,
};

// Xt input conditions (accepted and ignored: inputs are always watched for reading).
#define XtInputReadMask ((XtPointer)1)

// ---------------------------------------------------------------------------------------------------
// Records

struct ombrel_XWindowAttributes {
    int x, y, width, height, border_width, depth;
    Visual *visual;
    Colormap colormap;
    Screen *screen;
};
typedef struct ombrel_XWindowAttributes XWindowAttributes;

struct ombrel_XAnyEvent { int type; };
struct ombrel_XKeyEvent { int type; unsigned int state; unsigned int keycode; };
struct ombrel_XButtonEvent { int type; int x, y; unsigned int state; unsigned int button; };
struct ombrel_XMotionEvent { int type; int x, y; unsigned int state; };
union ombrel_XEvent {
    int type;
    ombrel_XAnyEvent xany;
    ombrel_XKeyEvent xkey;
    ombrel_XButtonEvent xbutton;
    ombrel_XMotionEvent xmotion;
};
typedef union ombrel_XEvent XEvent;
typedef struct ombrel_XAnyEvent XAnyEvent;
typedef struct ombrel_XKeyEvent XKeyEvent;
typedef struct ombrel_XButtonEvent XButtonEvent;
typedef struct ombrel_XMotionEvent XMotionEvent;
struct ombrel_XComposeStatus { char dummy; };
typedef struct ombrel_XComposeStatus XComposeStatus;

struct ombrel_XColor {
    unsigned long pixel;
    unsigned short red, green, blue;
    char flags;
    char pad;
};
typedef struct ombrel_XColor XColor;

struct ombrel_XGCValues {
    int function;
    unsigned long foreground;
    unsigned long background;
    int line_width;
    int cap_style;
    int join_style;
    int fill_rule;
    Font font;
    int subwindow_mode;
    int clip_x_origin, clip_y_origin;
    Pixmap clip_mask;
    Bool alpha_allowed_p;
    Bool antialias_p;
};
typedef struct ombrel_XGCValues XGCValues;

struct ombrel_XPoint { short x, y; };
struct ombrel_XSegment { short x1, y1, x2, y2; };
struct ombrel_XRectangle { short x, y; unsigned short width, height; };
struct ombrel_XArc { short x, y; unsigned short width, height; short angle1, angle2; };
typedef struct ombrel_XPoint XPoint;
typedef struct ombrel_XSegment XSegment;
typedef struct ombrel_XRectangle XRectangle;
typedef struct ombrel_XArc XArc;

struct ombrel_XImage;
typedef struct ombrel_XImage XImage;
struct ombrel_XImage {
    int width, height;
    int xoffset;
    int format;
    char *data;
    int byte_order;
    int bitmap_unit;
    int bitmap_bit_order;
    int bitmap_pad;
    int depth;
    int bytes_per_line;
    int bits_per_pixel;
    unsigned long red_mask, green_mask, blue_mask;
    struct funcs {
        unsigned long (*get_pixel)(XImage *, int, int);
        int (*put_pixel)(XImage *, int, int, unsigned long);
    } f;
};

struct ombrel_XPixmapFormatValues { int depth, bits_per_pixel, scanline_pad; };
typedef struct ombrel_XPixmapFormatValues XPixmapFormatValues;

struct ombrel_XCharStruct { short lbearing, rbearing, width, ascent, descent; };
typedef struct ombrel_XCharStruct XCharStruct;
struct ombrel_XFontStruct {
    Font fid;
    uint32_t min_char_or_byte2;
    uint32_t max_char_or_byte2;
    uint32_t default_char;
    XCharStruct min_bounds, max_bounds;
    XCharStruct *per_char;
    int ascent, descent;
};
typedef struct ombrel_XFontStruct XFontStruct;

typedef void (*XtTimerCallbackProc)(XtPointer closure, XtIntervalId *id);
typedef void (*XtInputCallbackProc)(XtPointer closure, int *source, XtInputId *id);

// ---------------------------------------------------------------------------------------------------
// Display, screen and drawables

Window XRootWindow(Display *, int screen);
Screen *XDefaultScreenOfDisplay(Display *);
Visual *XDefaultVisualOfScreen(Screen *);
Display *XDisplayOfScreen(Screen *);
int XDisplayNumberOfScreen(Screen *);
int XScreenNumberOfScreen(Screen *);
int XDisplayWidth(Display *, int screen);
int XDisplayHeight(Display *, int screen);
Status XGetWindowAttributes(Display *, Window, XWindowAttributes *);
Status XGetGeometry(Display *, Drawable, Window *root_ret, int *x_ret, int *y_ret, unsigned int *w_ret,
                    unsigned int *h_ret, unsigned int *bw_ret, unsigned int *depth_ret);
Bool XTranslateCoordinates(Display *, Window, Window dest, int src_x, int src_y, int *dest_x_ret,
                           int *dest_y_ret, Window *child_ret);
Bool XQueryPointer(Display *, Window, Window *root_ret, Window *child_ret, int *root_x_ret, int *root_y_ret,
                   int *win_x_ret, int *win_y_ret, unsigned int *mask_ret);
int XFlush(Display *);
int XSync(Display *, Bool discard);
KeySym XKeycodeToKeysym(Display *, KeyCode, int index);
int XLookupString(XKeyEvent *, char *buffer, int size, KeySym *keysym_ret, XComposeStatus *);

int visual_depth(Screen *, Visual *);
int visual_cells(Screen *, Visual *);
int visual_class(Screen *, Visual *);
int has_writable_cells(Screen *, Visual *);
int use_subwindow_mode_p(Screen *, Window);

// Conventional Xlib spellings of a few of the above.
inline Window RootWindow(Display *d, int s) { return XRootWindow(d, s); }
inline Screen *DefaultScreenOfDisplay(Display *d) { return XDefaultScreenOfDisplay(d); }
inline Visual *DefaultVisualOfScreen(Screen *s) { return XDefaultVisualOfScreen(s); }
inline Display *DisplayOfScreen(Screen *s) { return XDisplayOfScreen(s); }

// ---------------------------------------------------------------------------------------------------
// Colors and pixel values

Status XParseColor(Display *, Colormap, const char *spec, XColor *ret);
Status XAllocColor(Display *, Colormap, XColor *);
Status XAllocNamedColor(Display *, Colormap, const char *name, XColor *screen_ret, XColor *exact_ret);
Status XAllocColorCells(Display *, Colormap, Bool contig, unsigned long *plane_masks, unsigned int nplanes,
                        unsigned long *pixels, unsigned int npixels);
int XStoreColors(Display *, Colormap, XColor *colors, int n);
int XStoreColor(Display *, Colormap, XColor *color);
int XFreeColors(Display *, Colormap, unsigned long *pixels, int npixels, unsigned long planes);
int XQueryColor(Display *, Colormap, XColor *);
int XQueryColors(Display *, Colormap, XColor *, int n);
int XSetForeground(Display *, GC, unsigned long pixel);
int XSetBackground(Display *, GC, unsigned long pixel);
int XSetWindowBackground(Display *, Window, unsigned long pixel);
int ombrel_XSetAlphaAllowed(Display *, GC, Bool allowed);

// ---------------------------------------------------------------------------------------------------
// Graphics contexts and drawing

GC XCreateGC(Display *, Drawable, unsigned long mask, XGCValues *);
int XChangeGC(Display *, GC, unsigned long mask, XGCValues *);
int XFreeGC(Display *, GC);
int XSetLineAttributes(Display *, GC, unsigned int line_width, int line_style, int cap_style, int join_style);
int XSetGraphicsExposures(Display *, GC, Bool);
int XSetFunction(Display *, GC, int function);
int XSetSubwindowMode(Display *, GC, int mode);
int XSetClipOrigin(Display *, GC, int x, int y);
int XSetClipMask(Display *, GC, Pixmap);
int ombrel_XSetAntiAliasing(Display *, GC, Bool antialias_p);

int XDrawPoint(Display *, Drawable, GC, int x, int y);
int XDrawPoints(Display *, Drawable, GC, XPoint *, int count, int mode);
int XDrawLine(Display *, Drawable, GC, int x1, int y1, int x2, int y2);
int XDrawLines(Display *, Drawable, GC, XPoint *, int count, int mode);
int XDrawSegments(Display *, Drawable, GC, XSegment *, int count);
int XDrawRectangle(Display *, Drawable, GC, int x, int y, unsigned int width, unsigned int height);
int XFillRectangle(Display *, Drawable, GC, int x, int y, unsigned int width, unsigned int height);
int XFillRectangles(Display *, Drawable, GC, XRectangle *, int count);
int XFillPolygon(Display *, Drawable, GC, XPoint *, int count, int shape, int mode);
int XDrawArc(Display *, Drawable, GC, int x, int y, unsigned int width, unsigned int height, int angle1,
             int angle2);
int XFillArc(Display *, Drawable, GC, int x, int y, unsigned int width, unsigned int height, int angle1,
             int angle2);
int XDrawArcs(Display *, Drawable, GC, XArc *, int count);
int XFillArcs(Display *, Drawable, GC, XArc *, int count);
int XClearArea(Display *, Window, int x, int y, unsigned int width, unsigned int height, Bool exposures);
int XClearWindow(Display *, Window);

// ---------------------------------------------------------------------------------------------------
// Images, pixmaps and area copies

Status XInitImage(XImage *);
XImage *XCreateImage(Display *, Visual *, unsigned int depth, int format, int offset, char *data,
                     unsigned int width, unsigned int height, int bitmap_pad, int bytes_per_line);
unsigned long XGetPixel(XImage *, int x, int y);
int XPutPixel(XImage *, int x, int y, unsigned long pixel);
int XDestroyImage(XImage *);
XImage *XSubImage(XImage *, int x, int y, unsigned int width, unsigned int height);
XPixmapFormatValues *XListPixmapFormats(Display *, int *count_ret);
Pixmap XCreatePixmap(Display *, Drawable, unsigned int width, unsigned int height, unsigned int depth);
int XFreePixmap(Display *, Pixmap);
Pixmap XCreatePixmapFromBitmapData(Display *, Drawable, char *data, unsigned int width, unsigned int height,
                                   unsigned long fg, unsigned long bg, unsigned int depth);
int XPutImage(Display *, Drawable, GC, XImage *, int src_x, int src_y, int dest_x, int dest_y,
              unsigned int width, unsigned int height);
XImage *XGetImage(Display *, Drawable, int x, int y, unsigned int width, unsigned int height,
                  unsigned long plane_mask, int format);
int XCopyArea(Display *, Drawable src, Drawable dst, GC, int src_x, int src_y, unsigned int width,
              unsigned int height, int dst_x, int dst_y);
int XCopyPlane(Display *, Drawable src, Drawable dst, GC, int src_x, int src_y, unsigned int width,
               unsigned int height, int dst_x, int dst_y, unsigned long plane);

// ---------------------------------------------------------------------------------------------------
// Fonts and text

Font XLoadFont(Display *, const char *name);
XFontStruct *XLoadQueryFont(Display *, const char *name);
XFontStruct *XQueryFont(Display *, Font);
int XFreeFontInfo(char **names, XFontStruct *info, int n);
int XFreeFont(Display *, XFontStruct *);
int XUnloadFont(Display *, Font);
int XSetFont(Display *, GC, Font);
int XTextExtents(XFontStruct *, const char *string, int length, int *dir_ret, int *ascent_ret,
                 int *descent_ret, XCharStruct *overall_ret);
int XTextWidth(XFontStruct *, const char *string, int length);
int XDrawString(Display *, Drawable, GC, int x, int y, const char *string, int length);
int XDrawImageString(Display *, Drawable, GC, int x, int y, const char *string, int length);

// ---------------------------------------------------------------------------------------------------
// Xt timers and input sources

XtAppContext XtDisplayToApplicationContext(Display *);
XtIntervalId XtAppAddTimeOut(XtAppContext, unsigned long msecs, XtTimerCallbackProc, XtPointer closure);
void XtRemoveTimeOut(XtIntervalId);
XtInputId XtAppAddInput(XtAppContext, int fd, XtPointer condition, XtInputCallbackProc, XtPointer closure);
void XtRemoveInput(XtInputId);
