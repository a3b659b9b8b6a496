#pragma once

// The platform contract: everything the framework needs from the system, in one place. A port to another
// toolkit provides exactly these.
//
//   ScreenSaverView        a view with an animation timer (each tick calls animateOneFrame), a preview
//                          flag, start/stop, a configure sheet, event handlers named after the events,
//                          its size in device pixels and its place on the screens
//   UserDefaults           one preferences domain: volatile arguments over saved values over registered
//                          defaults, typed values, atomic saves, other processes' saves seen within 1 ms
//   UserDefaultsController buffered edits of a domain with save, revert, reset and change observers
//   PreferencesFile        the on-disk form of a domain
//   ResourceValue          the typed value a resource text stands for
//   Bundle                 a saver bundle: Info, resources, module, data symbols, principal class, and
//                          which bundle holds the code of an object
//   GraphicsContext        a 2-D drawing context over an image, origin bottom-left, y up
//   FontFace               a font face by name and pixel size, with per-character metrics
//   RunLoopTimer           one-shot timers of the main thread's event loop
//   ImageFile              a picture file of any format the image readers know: size, orientation tag,
//                          decoding (refusing damaged, cut-off or oversized files)
//   RunLoopInput           a descriptor watched by the main thread's event loop
//   FrameTimer             a one-shot timer on the monotonic clock with microsecond resolution
//   platform_log           the log (standard error); DROWSEL_ASSERT / DROWSEL_FAIL, the assertion failure
//                          that names its function, its file and the message, then aborts

#include "platform/Bundle.h"
#include "platform/FrameTimer.h"
#include "platform/GraphicsContext.h"
#include "platform/ImageFile.h"
#include "platform/PlatformLog.h"
#include "platform/PreferencesFile.h"
#include "platform/ResourceValue.h"
#include "platform/RunLoopInput.h"
#include "platform/RunLoopTimer.h"
#include "platform/ScreenSaverView.h"
#include "platform/UserDefaults.h"
#include "platform/UserDefaultsController.h"
