// The principal class of the Engine bundle and the table the host finds by the bundle's name.
#include "savers/Engine/engine.h"
#include <drowsel/fps-gl.h>
#include "host/DrowselGLView.h"

DROWSEL_PRINCIPAL_CLASS(DrowselEngineView, DrowselGLView)

extern "C" {
DROWSEL_EXPORT drowsel_function_table engine_drowsel_function_table
    = vespren_drowsel_function_table(&engine_vespren_function_table, vespren_gl_compute_fps);
}
