#pragma once

// The frame-rate overlay of OpenGL hacks written to the older per-screen interface: measured after each
// frame by the host's callback, drawn with GL text by the hack at the end of its own draw.

#include <drowsel/fps.h>

DROWSEL_BEGIN_DECLS

struct ModeInfo;

// The fps_cb of such hacks (closure: the ModeInfo). Builds the font's display lists on its first call for
// a ModeInfo; draws nothing.
void vespren_gl_compute_fps(Display *, Window, fps_state *, void *closure);
// Draws the latest text with OpenGL; nothing before the first measurement call.
void vespren_gl_draw_fps(struct ModeInfo *);

DROWSEL_END_DECLS
