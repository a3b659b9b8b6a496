#pragma once

// The platform contract: everything the framework needs from the system, in one place. A port to another
// toolkit provides exactly these. Every header listed here is included below, and this header is compiled
// on its own by the test suite, so the list cannot drift from what exists.
//
//   ScreenSaverView        a view with an animation timer (each tick calls animateOneFrame), a preview
//                          flag, start/stop, a configure sheet, event handlers named after the events,
//                          its size in device pixels and its place on the screens
//   GLContext              the OpenGL context of a view (a window surface of its own, or an off-screen
//                          framebuffer), made from a pixel format; WindowGLContext, the one that draws into
//                          a native window covering the view; OffscreenGLContext, the one that needs no
//                          window system; SurfaceGLContext, the one that draws into a Wayland surface its
//                          caller owns
//   UserDefaults           one preferences domain: volatile arguments over saved values over registered
//                          defaults, typed values, atomic saves, other processes' saves seen within 1 ms;
//                          a saver's domain name
//   UserDefaultsController buffered edits of a domain with save, revert, reset and change observers
//   PreferencesFile        the on-disk form of a domain
//   JsonText               the one JSON reader and writer: preferences files and bundles' Info.json, and
//                          UTF-8 text that keeps a leading byte-order mark
//   ResourceValue          what kind of value a preference is, and the typed value a resource text stands for
//   Bundle                 a saver bundle: Info, resources, module, data symbols (its function table's
//                          name), principal class, and which bundle holds the code of an object
//   GraphicsContext        a 2-D drawing context over an image, origin bottom-left, y up; RasterBlend, its
//                          per-pixel blends for drawing code that writes pixels itself; SurfaceDamage, the
//                          rectangles a shown surface's drawing touched
//   FontFace               a font face by name and pixel size, with per-character metrics
//   ImageFile              a picture file of any format the image readers know: size, orientation tag,
//                          decoding (refusing damaged, cut-off or oversized files)
//   RunLoopTimer           one-shot timers of the main thread's event loop
//   RunLoopInput           a descriptor watched by the main thread's event loop
//   FrameTimer             a one-shot timer on the monotonic clock with microsecond resolution
//   platform_log           the log (standard error, or the sink platform_set_log_sink sets);
//                          DROWSEL_ASSERT / DROWSEL_FAIL, the assertion failure that names its function,
//                          its file and the message, then aborts;
//                          platform_vformat, the printf-style formatting they and the hacks' fatal path share

#include "platform/Bundle.h"
#include "platform/FontFace.h"
#include "platform/FormatText.h"
#include "platform/FrameTimer.h"
#include "platform/GLContext.h"
#include "platform/GraphicsContext.h"
#include "platform/ImageFile.h"
#include "platform/JsonText.h"
#include "platform/OffscreenGLContext.h"
#include "platform/PlatformLog.h"
#include "platform/PreferencesFile.h"
#include "platform/RasterBlend.h"
#include "platform/ResourceValue.h"
#include "platform/RunLoopInput.h"
#include "platform/RunLoopTimer.h"
#include "platform/ScreenSaverView.h"
#include "platform/SurfaceGLContext.h"
#include "platform/SurfaceDamage.h"
#include "platform/WindowGLContext.h"
#include "platform/UserDefaults.h"
#include "platform/UserDefaultsController.h"
