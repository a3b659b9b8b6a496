/*
 * Declares the emulated X vocabulary in four layers. Handles are pointers to incomplete structs,
 * so hacks hold them without seeing inside. Integer constants and mask bits are enumerators. Plain
 * records carry values into and out of calls: events, colors, GC values, images and font metrics.
 * Most calls are bound to an emulator symbol with OMBREL_SYMBOL. A hack gets its Screen and Visual
 * from a Display and passes a GC with each drawing call on a drawable. It moves pixels through
 * XImage records and is driven by Xt timeouts and input callbacks.
 */
#pragma once

// The Xlib and Xt interface that display hacks are written against, emulated over the platform's
// 2-D painter. The X names have symbols of their own (see cdefs.h) and X constants are enumerators,
// never macros, so that none of this meets the real libX11 or a Qt header that uses the same words.

#include <drowsel/cdefs.h>

#include <stdint.h>

DROWSEL_BEGIN_DECLS

// ---------------------------------------------------------------------------------------------------
// Basic types and constants

typedef int Bool;
typedef int Status;
typedef unsigned long XID;
typedef uint32_t KeySym;
typedef uint32_t KeyCode;
// XPointer and XtPointer are both plain void pointers, so in C any object pointer converts to a
// closure and back without a cast.
typedef void *XPointer;
typedef void *XtPointer;

// Being enumerators rather than macros, a test such as #ifdef True sees nothing, and a hack's own
// #define of these names does not clash with a macro here.
enum DROWSEL_ENUM_BASE(int) { False = 0, True = 1 };
// The X "nothing" handle; every handle type here is a pointer, so None converts to any of them. In C a
// zero enumerator is a null pointer constant (clang remarks on it: -Wno-non-literal-null-conversion).
#ifdef __cplusplus
constexpr decltype(nullptr) None = nullptr;
#else
// In C, None is the int 0, so it also compares with integer fields (state == None compiles); the
// C++ nullptr form accepts only pointer handles there.
enum { None = 0 };
#endif

// Each handle kind has its own struct tag, so passing a GC where a Colormap is wanted fails to
// compile; only the drawable kinds share a tag.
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

// Display, Screen and Visual name the struct itself and are used as Display * and so on, while the
// typedefs from Drawable down are already pointers.
typedef struct ombrel_Display Display;
typedef struct ombrel_Screen Screen;
typedef struct ombrel_Visual Visual;
// Drawable, Window and Pixmap are the same pointer type, so the compiler cannot catch a Pixmap
// passed to a call that names a Window, such as XClearWindow.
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
enum DROWSEL_ENUM_BASE(int) { Success = 0, BadValue = 2, BadMatch = 8, BadAlloc = 11 };
// The only visual class this header names.
enum DROWSEL_ENUM_BASE(int) { TrueColor = 4 };
// Values for the byte_order and bitmap_bit_order fields of XImage.
enum DROWSEL_ENUM_BASE(int) { MSBFirst = 1, LSBFirst = 0 };
// Values for the format argument of XCreateImage and XGetImage and the format field of XImage.
enum DROWSEL_ENUM_BASE(int) { XYBitmap = 0, XYPixmap = 1, ZPixmap = 2 };
#ifdef __cplusplus
// An unsigned long with every bit set, for plane_mask arguments. It is not an enumerator because a
// C enumerator must fit in int, which ~0UL does not.
constexpr unsigned long AllPlanes = ~0UL;
#else
// In C a static const is not a constant expression, so AllPlanes cannot label a case or initialize
// another file-scope static there.
static const unsigned long AllPlanes = ~0UL;
#endif

// Event types and modifier masks.
enum DROWSEL_ENUM_BASE(int) { KeyPress = 2, KeyRelease = 3, ButtonPress = 4, ButtonRelease = 5, MotionNotify = 6 };
// These bits are ORed into the state field of key, button and motion events; for example, Shift
// with Control held gives 1 | 4 = 5.
enum DROWSEL_ENUM_BASE(unsigned int) {
    ShiftMask = 1u << 0, LockMask = 1u << 1, ControlMask = 1u << 2,
    Mod1Mask = 1u << 3, Mod2Mask = 1u << 4, Mod3Mask = 1u << 5, Mod4Mask = 1u << 6, Mod5Mask = 1u << 7,
    Button1Mask = 1u << 8, Button2Mask = 1u << 9, Button3Mask = 1u << 10, Button4Mask = 1u << 11,
    Button5Mask = 1u << 12,
};
// Button numbers start at 1, and the matching state bit is 1u << (n + 7): Button3 gives 1 << 10,
// which is Button3Mask.
enum DROWSEL_ENUM_BASE(unsigned int) { Button1 = 1, Button2 = 2, Button3 = 3, Button4 = 4, Button5 = 5 };

// Graphics functions, line and fill styles.
enum DROWSEL_ENUM_BASE(int) {
    // In the Xlib numbering, the four bits of each value give the result for the four source and
    // destination bit pairs. For example, GXxor is 6, set only where the two bits differ.
    GXclear = 0, GXand = 1, GXandReverse = 2, GXcopy = 3, GXandInverted = 4, GXnoop = 5, GXxor = 6,
    GXor = 7, GXnor = 8, GXequiv = 9, GXinvert = 10, GXorReverse = 11, GXcopyInverted = 12,
    GXorInverted = 13, GXnand = 14, GXset = 15,
};
// Values for the line_style field of XGCValues and for XSetLineAttributes.
enum DROWSEL_ENUM_BASE(int) { LineSolid = 0, LineOnOffDash = 1, LineDoubleDash = 2 };
enum DROWSEL_ENUM_BASE(int) { CapNotLast = 0, CapButt = 1, CapRound = 2, CapProjecting = 3 };
enum DROWSEL_ENUM_BASE(int) { JoinMiter = 0, JoinRound = 1, JoinBevel = 2 };
enum DROWSEL_ENUM_BASE(int) { FillSolid = 0, FillTiled = 1, FillStippled = 2, FillOpaqueStippled = 3 };
enum DROWSEL_ENUM_BASE(int) { EvenOddRule = 0, WindingRule = 1 };
// Values for subwindow_mode and XSetSubwindowMode.
enum DROWSEL_ENUM_BASE(int) { ClipByChildren = 0, IncludeInferiors = 1 };
// With CoordModePrevious, each point after the first is an offset from the one before. Points
// (10,10) then (5,0) reach (15,10).
enum DROWSEL_ENUM_BASE(int) { CoordModeOrigin = 0, CoordModePrevious = 1 };
// Shape hints for XFillPolygon, from the most general (Complex) to the most restricted (Convex).
enum DROWSEL_ENUM_BASE(int) { Complex = 0, Nonconvex = 1, Convex = 2 };
// Flags for XColor.flags choosing which components XStoreColor and XStoreColors write; all three
// together are 7.
enum DROWSEL_ENUM_BASE(int) { DoRed = 1, DoGreen = 2, DoBlue = 4 };
// Values for arc_mode and XSetArcMode, choosing how XFillArc closes a partial arc.
enum DROWSEL_ENUM_BASE(int) { ArcChord = 0, ArcPieSlice = 1 };
// Values for the ordering argument of XSetClipRectangles.
enum DROWSEL_ENUM_BASE(int) { Unsorted = 0, YSorted = 1, YXSorted = 2, YXBanded = 3 };

// GC value mask bits.
enum DROWSEL_ENUM_BASE(unsigned long) {
    // One bit per XGCValues field. XCreateGC, XChangeGC, XGetGCValues and XCopyGC take a mask of
    // them; GCForeground | GCLineWidth is 4 | 16 = 20. No bit is declared for the two emulation
    // fields at the end of XGCValues.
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
    // Filled by XGetWindowAttributes; x and y are the window's position and width and height its
    // size in pixels.
    int x, y, width, height, border_width, depth;
    Visual *visual;
    Colormap colormap;
    Screen *screen;
};
typedef struct ombrel_XWindowAttributes XWindowAttributes;

struct ombrel_XAnyEvent { int type; };
// keycode is what XLookupString and XKeycodeToKeysym take; state holds the modifier and button
// mask bits.
struct ombrel_XKeyEvent { int type; unsigned int state; unsigned int keycode; };
struct ombrel_XButtonEvent { int type; int x, y; unsigned int state; unsigned int button; };
struct ombrel_XMotionEvent { int type; int x, y; unsigned int state; };
// type is the first member of every variant, so ev.type reads the same int as ev.xbutton.type. A
// hack switches on it and then reads the variant that matches, for example xbutton for
// ButtonPress, 4.
union ombrel_XEvent {
    int type;
    struct ombrel_XAnyEvent xany;
    struct ombrel_XKeyEvent xkey;
    struct ombrel_XButtonEvent xbutton;
    struct ombrel_XMotionEvent xmotion;
};
typedef union ombrel_XEvent XEvent;
typedef struct ombrel_XAnyEvent XAnyEvent;
typedef struct ombrel_XKeyEvent XKeyEvent;
typedef struct ombrel_XButtonEvent XButtonEvent;
typedef struct ombrel_XMotionEvent XMotionEvent;
// A C struct needs at least one member; the field only lets XLookupString take a pointer to this
// record.
struct ombrel_XComposeStatus { char dummy; };
typedef struct ombrel_XComposeStatus XComposeStatus;

// red, green and blue are 16-bit components, 0 to 65535. pixel is the value that XSetForeground
// and the other pixel-taking calls accept.
struct ombrel_XColor {
    unsigned long pixel;
    unsigned short red, green, blue;
    char flags;
    char pad;
};
typedef struct ombrel_XColor XColor;

// Only the fields named by a GC mask are read or written by the calls that take one; the rest may
// hold anything.
struct ombrel_XGCValues {
    int function;
    unsigned long plane_mask;
    unsigned long foreground;
    unsigned long background;
    int line_width;
    int line_style;
    int cap_style;
    int join_style;
    int fill_style;
    int fill_rule;
    int arc_mode;
    Pixmap tile;
    Pixmap stipple;
    int ts_x_origin;
    int ts_y_origin;
    Font font;
    int subwindow_mode;
    Bool graphics_exposures;
    int clip_x_origin;
    int clip_y_origin;
    Pixmap clip_mask;
    int dash_offset;
    // A single dash length, as in Xlib; XSetDashes takes a longer list.
    char dashes;
    // The emulation's own: whether pixels may carry alpha, and smoothed drawing (off: X's pixels).
    Bool alpha_allowed_p;
    Bool antialias_p;
};
typedef struct ombrel_XGCValues XGCValues;

// Coordinates and sizes in these records are 16-bit, so values outside -32768 to 32767, or 65535
// for sizes, cannot be stored in them. The int-taking calls have no such limit in their arguments.
struct ombrel_XPoint { short x, y; };
struct ombrel_XSegment { short x1, y1, x2, y2; };
struct ombrel_XRectangle { short x, y; unsigned short width, height; };
// In the Xlib convention, angle1 and angle2 are in 64ths of a degree, so a full circle is 360 * 64
// = 23040.
struct ombrel_XArc { short x, y; unsigned short width, height; short angle1, angle2; };
typedef struct ombrel_XPoint XPoint;
typedef struct ombrel_XSegment XSegment;
typedef struct ombrel_XRectangle XRectangle;
typedef struct ombrel_XArc XArc;

// The typedef comes before the struct so that the function pointers inside it can take an XImage
// *.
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
    // bytes_per_line may exceed width times bits_per_pixel / 8 because of row padding; in the Xlib
    // layout, row y starts at data + y * bytes_per_line.
    int bytes_per_line;
    int bits_per_pixel;
    unsigned long red_mask, green_mask, blue_mask;
    // In C the tag funcs has file scope, so no other struct funcs may be declared; in C++ it is
    // ombrel_XImage::funcs.
    struct funcs {
        unsigned long (*get_pixel)(XImage *, int, int);
        int (*put_pixel)(XImage *, int, int, unsigned long);
    } f;
};

// Entries returned by XListPixmapFormats; count_ret tells how many there are.
struct ombrel_XPixmapFormatValues { int depth, bits_per_pixel, scanline_pad; };
typedef struct ombrel_XPixmapFormatValues XPixmapFormatValues;

// In Xlib terms, width is the advance to the next character's origin; lbearing and rbearing bound
// the ink left and right of the origin.
struct ombrel_XCharStruct { short lbearing, rbearing, width, ascent, descent; };
typedef struct ombrel_XCharStruct XCharStruct;
// In the Xlib layout, per_char is indexed by character minus min_char_or_byte2. With a minimum of
// 32, 'A' (65) is entry 33.
struct ombrel_XFontStruct {
    Font fid;
    uint32_t direction;
    uint32_t min_char_or_byte2;
    uint32_t max_char_or_byte2;
    uint32_t min_byte1;
    uint32_t max_byte1;
    Bool all_chars_exist;
    uint32_t default_char;
    XCharStruct min_bounds, max_bounds;
    XCharStruct *per_char;
    int ascent, descent;
};
typedef struct ombrel_XFontStruct XFontStruct;

// Timer callbacks receive the closure given to XtAppAddTimeOut and a pointer to the id that the
// add call returned.
typedef void (*XtTimerCallbackProc)(XtPointer closure, XtIntervalId *id);
typedef void (*XtInputCallbackProc)(XtPointer closure, int *source, XtInputId *id);

// ---------------------------------------------------------------------------------------------------
// Display, screen and drawables

Window XRootWindow(Display *, int screen) OMBREL_SYMBOL(XRootWindow);
Screen *XDefaultScreenOfDisplay(Display *) OMBREL_SYMBOL(XDefaultScreenOfDisplay);
Visual *XDefaultVisualOfScreen(Screen *) OMBREL_SYMBOL(XDefaultVisualOfScreen);
Display *XDisplayOfScreen(Screen *) OMBREL_SYMBOL(XDisplayOfScreen);
int XDisplayNumberOfScreen(Screen *) OMBREL_SYMBOL(XDisplayNumberOfScreen);
int XScreenNumberOfScreen(Screen *) OMBREL_SYMBOL(XScreenNumberOfScreen);
int XDisplayWidth(Display *, int screen) OMBREL_SYMBOL(XDisplayWidth);
int XDisplayHeight(Display *, int screen) OMBREL_SYMBOL(XDisplayHeight);
Status XGetWindowAttributes(Display *, Window, XWindowAttributes *) OMBREL_SYMBOL(XGetWindowAttributes);
Status XGetGeometry(Display *, Drawable, Window *root_ret, int *x_ret, int *y_ret, unsigned int *w_ret,
                    unsigned int *h_ret, unsigned int *bw_ret, unsigned int *depth_ret) OMBREL_SYMBOL(XGetGeometry);
Bool XTranslateCoordinates(Display *, Window, Window dest, int src_x, int src_y, int *dest_x_ret,
                           int *dest_y_ret, Window *child_ret) OMBREL_SYMBOL(XTranslateCoordinates);
Bool XQueryPointer(Display *, Window, Window *root_ret, Window *child_ret, int *root_x_ret, int *root_y_ret,
                   int *win_x_ret, int *win_y_ret, unsigned int *mask_ret) OMBREL_SYMBOL(XQueryPointer);
int XFlush(Display *) OMBREL_SYMBOL(XFlush);
int XSync(Display *, Bool discard) OMBREL_SYMBOL(XSync);
KeySym XKeycodeToKeysym(Display *, KeyCode, int index) OMBREL_SYMBOL(XKeycodeToKeysym);
int XLookupString(XKeyEvent *, char *buffer, int size, KeySym *keysym_ret, XComposeStatus *)
    OMBREL_SYMBOL(XLookupString);

// These carry no OMBREL_SYMBOL and keep their own C names.
int visual_depth(Screen *, Visual *);
int visual_cells(Screen *, Visual *);
int visual_class(Screen *, Visual *);
int has_writable_cells(Screen *, Visual *);
int use_subwindow_mode_p(Screen *, Window);

// Conventional Xlib spellings of a few of the above.
static inline Window RootWindow(Display *d, int s) { return XRootWindow(d, s); }
// Being static inline, each translation unit gets its own copy, and no symbol named RootWindow or
// the like is exported.
static inline Screen *DefaultScreenOfDisplay(Display *d) { return XDefaultScreenOfDisplay(d); }
static inline Visual *DefaultVisualOfScreen(Screen *s) { return XDefaultVisualOfScreen(s); }
static inline Display *DisplayOfScreen(Screen *s) { return XDisplayOfScreen(s); }

// ---------------------------------------------------------------------------------------------------
// Colors and pixel values

Status XParseColor(Display *, Colormap, const char *spec, XColor *ret) OMBREL_SYMBOL(XParseColor);
Status XLookupColor(Display *, Colormap, const char *spec, XColor *exact_ret, XColor *screen_ret)
    OMBREL_SYMBOL(XLookupColor);
Status XAllocColor(Display *, Colormap, XColor *) OMBREL_SYMBOL(XAllocColor);
Status XAllocNamedColor(Display *, Colormap, const char *name, XColor *screen_ret, XColor *exact_ret)
    OMBREL_SYMBOL(XAllocNamedColor);
Status XAllocColorCells(Display *, Colormap, Bool contig, unsigned long *plane_masks, unsigned int nplanes,
                        unsigned long *pixels, unsigned int npixels) OMBREL_SYMBOL(XAllocColorCells);
int XStoreColors(Display *, Colormap, XColor *colors, int n) OMBREL_SYMBOL(XStoreColors);
int XStoreColor(Display *, Colormap, XColor *color) OMBREL_SYMBOL(XStoreColor);
int XFreeColors(Display *, Colormap, unsigned long *pixels, int npixels, unsigned long planes)
    OMBREL_SYMBOL(XFreeColors);
int XQueryColor(Display *, Colormap, XColor *) OMBREL_SYMBOL(XQueryColor);
int XQueryColors(Display *, Colormap, XColor *, int n) OMBREL_SYMBOL(XQueryColors);
int XSetForeground(Display *, GC, unsigned long pixel) OMBREL_SYMBOL(XSetForeground);
int XSetBackground(Display *, GC, unsigned long pixel) OMBREL_SYMBOL(XSetBackground);
int XSetWindowBackground(Display *, Window, unsigned long pixel) OMBREL_SYMBOL(XSetWindowBackground);
// An emulation call of its own, with no Xlib counterpart and no OMBREL_SYMBOL.
int ombrel_XSetAlphaAllowed(Display *, GC, Bool allowed);

// ---------------------------------------------------------------------------------------------------
// Graphics contexts and drawing

GC XCreateGC(Display *, Drawable, unsigned long mask, XGCValues *) OMBREL_SYMBOL(XCreateGC);
int XChangeGC(Display *, GC, unsigned long mask, XGCValues *) OMBREL_SYMBOL(XChangeGC);
int XFreeGC(Display *, GC) OMBREL_SYMBOL(XFreeGC);
int XSetLineAttributes(Display *, GC, unsigned int line_width, int line_style, int cap_style, int join_style)
    OMBREL_SYMBOL(XSetLineAttributes);
int XSetGraphicsExposures(Display *, GC, Bool) OMBREL_SYMBOL(XSetGraphicsExposures);
int XSetFunction(Display *, GC, int function) OMBREL_SYMBOL(XSetFunction);
int XSetSubwindowMode(Display *, GC, int mode) OMBREL_SYMBOL(XSetSubwindowMode);
int XSetClipOrigin(Display *, GC, int x, int y) OMBREL_SYMBOL(XSetClipOrigin);
int XSetClipMask(Display *, GC, Pixmap) OMBREL_SYMBOL(XSetClipMask);
// ordering takes Unsorted through YXBanded; the rectangles are given relative to the clip origin
// passed with them.
int XSetClipRectangles(Display *, GC, int clip_x_origin, int clip_y_origin, XRectangle *rectangles, int n,
                       int ordering) OMBREL_SYMBOL(XSetClipRectangles);
Status XGetGCValues(Display *, GC, unsigned long mask, XGCValues *values_ret) OMBREL_SYMBOL(XGetGCValues);
int XCopyGC(Display *, GC src, unsigned long mask, GC dst) OMBREL_SYMBOL(XCopyGC);
int XSetState(Display *, GC, unsigned long foreground, unsigned long background, int function,
              unsigned long plane_mask) OMBREL_SYMBOL(XSetState);
int XSetPlaneMask(Display *, GC, unsigned long plane_mask) OMBREL_SYMBOL(XSetPlaneMask);
int XSetDashes(Display *, GC, int dash_offset, const char *dash_list, int n) OMBREL_SYMBOL(XSetDashes);
int XSetFillStyle(Display *, GC, int fill_style) OMBREL_SYMBOL(XSetFillStyle);
int XSetFillRule(Display *, GC, int fill_rule) OMBREL_SYMBOL(XSetFillRule);
int XSetArcMode(Display *, GC, int arc_mode) OMBREL_SYMBOL(XSetArcMode);
int XSetTile(Display *, GC, Pixmap tile) OMBREL_SYMBOL(XSetTile);
int XSetStipple(Display *, GC, Pixmap stipple) OMBREL_SYMBOL(XSetStipple);
int XSetTSOrigin(Display *, GC, int ts_x_origin, int ts_y_origin) OMBREL_SYMBOL(XSetTSOrigin);
// Like ombrel_XSetAlphaAllowed, this belongs to the emulation and has no Xlib counterpart.
int ombrel_XSetAntiAliasing(Display *, GC, Bool antialias_p);

int XDrawPoint(Display *, Drawable, GC, int x, int y) OMBREL_SYMBOL(XDrawPoint);
int XDrawPoints(Display *, Drawable, GC, XPoint *, int count, int mode) OMBREL_SYMBOL(XDrawPoints);
int XDrawLine(Display *, Drawable, GC, int x1, int y1, int x2, int y2) OMBREL_SYMBOL(XDrawLine);
// mode takes CoordModeOrigin or CoordModePrevious, and count is the number of XPoint entries.
int XDrawLines(Display *, Drawable, GC, XPoint *, int count, int mode) OMBREL_SYMBOL(XDrawLines);
int XDrawSegments(Display *, Drawable, GC, XSegment *, int count) OMBREL_SYMBOL(XDrawSegments);
int XDrawRectangle(Display *, Drawable, GC, int x, int y, unsigned int width, unsigned int height)
    OMBREL_SYMBOL(XDrawRectangle);
int XFillRectangle(Display *, Drawable, GC, int x, int y, unsigned int width, unsigned int height)
    OMBREL_SYMBOL(XFillRectangle);
int XFillRectangles(Display *, Drawable, GC, XRectangle *, int count) OMBREL_SYMBOL(XFillRectangles);
// shape takes Complex, Nonconvex or Convex, and mode is a coordinate mode.
int XFillPolygon(Display *, Drawable, GC, XPoint *, int count, int shape, int mode) OMBREL_SYMBOL(XFillPolygon);
// angle1 is the start and angle2 the extent, both in 64ths of a degree, as in the XArc record.
int XDrawArc(Display *, Drawable, GC, int x, int y, unsigned int width, unsigned int height, int angle1,
             int angle2) OMBREL_SYMBOL(XDrawArc);
int XFillArc(Display *, Drawable, GC, int x, int y, unsigned int width, unsigned int height, int angle1,
             int angle2) OMBREL_SYMBOL(XFillArc);
int XDrawArcs(Display *, Drawable, GC, XArc *, int count) OMBREL_SYMBOL(XDrawArcs);
int XFillArcs(Display *, Drawable, GC, XArc *, int count) OMBREL_SYMBOL(XFillArcs);
int XClearArea(Display *, Window, int x, int y, unsigned int width, unsigned int height, Bool exposures)
    OMBREL_SYMBOL(XClearArea);
int XClearWindow(Display *, Window) OMBREL_SYMBOL(XClearWindow);

// ---------------------------------------------------------------------------------------------------
// Images, pixmaps and area copies

Status XInitImage(XImage *) OMBREL_SYMBOL(XInitImage);
// bytes_per_line and bitmap_pad describe how rows of data are laid out, with the same meaning as
// the XImage fields of those names.
XImage *XCreateImage(Display *, Visual *, unsigned int depth, int format, int offset, char *data,
                     unsigned int width, unsigned int height, int bitmap_pad, int bytes_per_line)
    OMBREL_SYMBOL(XCreateImage);
unsigned long XGetPixel(XImage *, int x, int y) OMBREL_SYMBOL(XGetPixel);
int XPutPixel(XImage *, int x, int y, unsigned long pixel) OMBREL_SYMBOL(XPutPixel);
int XDestroyImage(XImage *) OMBREL_SYMBOL(XDestroyImage);
XImage *XSubImage(XImage *, int x, int y, unsigned int width, unsigned int height) OMBREL_SYMBOL(XSubImage);
XPixmapFormatValues *XListPixmapFormats(Display *, int *count_ret) OMBREL_SYMBOL(XListPixmapFormats);
Pixmap XCreatePixmap(Display *, Drawable, unsigned int width, unsigned int height, unsigned int depth)
    OMBREL_SYMBOL(XCreatePixmap);
int XFreePixmap(Display *, Pixmap) OMBREL_SYMBOL(XFreePixmap);
Pixmap XCreatePixmapFromBitmapData(Display *, Drawable, char *data, unsigned int width, unsigned int height,
                                   unsigned long fg, unsigned long bg, unsigned int depth)
    OMBREL_SYMBOL(XCreatePixmapFromBitmapData);
// The rectangle of width by height is taken from the image at (src_x, src_y) and placed on the
// drawable at (dest_x, dest_y).
int XPutImage(Display *, Drawable, GC, XImage *, int src_x, int src_y, int dest_x, int dest_y,
              unsigned int width, unsigned int height) OMBREL_SYMBOL(XPutImage);
XImage *XGetImage(Display *, Drawable, int x, int y, unsigned int width, unsigned int height,
                  unsigned long plane_mask, int format) OMBREL_SYMBOL(XGetImage);
// As in Xlib, the size comes between the source and destination coordinates, so swapping width and
// height with dst_x and dst_y still compiles.
int XCopyArea(Display *, Drawable src, Drawable dst, GC, int src_x, int src_y, unsigned int width,
              unsigned int height, int dst_x, int dst_y) OMBREL_SYMBOL(XCopyArea);
// plane selects one bit of the source pixels.
int XCopyPlane(Display *, Drawable src, Drawable dst, GC, int src_x, int src_y, unsigned int width,
               unsigned int height, int dst_x, int dst_y, unsigned long plane) OMBREL_SYMBOL(XCopyPlane);

// ---------------------------------------------------------------------------------------------------
// Fonts and text

Font XLoadFont(Display *, const char *name) OMBREL_SYMBOL(XLoadFont);
XFontStruct *XLoadQueryFont(Display *, const char *name) OMBREL_SYMBOL(XLoadQueryFont);
XFontStruct *XQueryFont(Display *, Font) OMBREL_SYMBOL(XQueryFont);
int XFreeFontInfo(char **names, XFontStruct *info, int n) OMBREL_SYMBOL(XFreeFontInfo);
int XFreeFont(Display *, XFontStruct *) OMBREL_SYMBOL(XFreeFont);
int XUnloadFont(Display *, Font) OMBREL_SYMBOL(XUnloadFont);
int XSetFont(Display *, GC, Font) OMBREL_SYMBOL(XSetFont);
// length counts bytes; the text is 8-bit, one byte per character.
int XTextExtents(XFontStruct *, const char *string, int length, int *dir_ret, int *ascent_ret,
                 int *descent_ret, XCharStruct *overall_ret) OMBREL_SYMBOL(XTextExtents);
int XTextWidth(XFontStruct *, const char *string, int length) OMBREL_SYMBOL(XTextWidth);
Status XQueryTextExtents(Display *, Font, const char *string, int length, int *dir_ret, int *ascent_ret,
                         int *descent_ret, XCharStruct *overall_ret) OMBREL_SYMBOL(XQueryTextExtents);
char **XListFonts(Display *, const char *pattern, int maxnames, int *count_ret) OMBREL_SYMBOL(XListFonts);
int XFreeFontNames(char **list) OMBREL_SYMBOL(XFreeFontNames);
// In the Xlib convention, y is the baseline of the text, not its top.
int XDrawString(Display *, Drawable, GC, int x, int y, const char *string, int length) OMBREL_SYMBOL(XDrawString);
int XDrawImageString(Display *, Drawable, GC, int x, int y, const char *string, int length)
    OMBREL_SYMBOL(XDrawImageString);

// ---------------------------------------------------------------------------------------------------
// Xt timers and input sources

XtAppContext XtDisplayToApplicationContext(Display *) OMBREL_SYMBOL(XtDisplayToApplicationContext);
// msecs is a delay in milliseconds; the returned id is what XtRemoveTimeOut takes.
XtIntervalId XtAppAddTimeOut(XtAppContext, unsigned long msecs, XtTimerCallbackProc, XtPointer closure)
    OMBREL_SYMBOL(XtAppAddTimeOut);
void XtRemoveTimeOut(XtIntervalId) OMBREL_SYMBOL(XtRemoveTimeOut);
// condition takes XtInputReadMask.
XtInputId XtAppAddInput(XtAppContext, int fd, XtPointer condition, XtInputCallbackProc, XtPointer closure)
    OMBREL_SYMBOL(XtAppAddInput);
void XtRemoveInput(XtInputId) OMBREL_SYMBOL(XtRemoveInput);

DROWSEL_END_DECLS
