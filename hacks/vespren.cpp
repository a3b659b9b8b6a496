#include "hacks/vespren.h"

void vespren_setup(drowsel_function_table *, void *) {}
void *vespren_init(Display *, Window, void *) { return nullptr; }
unsigned long vespren_draw(Display *, Window, void *) { return 0; }
void vespren_reshape(Display *, Window, void *, unsigned int, unsigned int) {}
Bool vespren_event(Display *, Window, void *, XEvent *) { return False; }
void vespren_free(Display *, Window, void *) {}
