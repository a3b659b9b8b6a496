// Resources read by hacks through their display: the display selects the view, the view its database.
#include "ombrel/ombrel_private.h"
#include <drowsel/screenhack.h>
#include "platform/PlatformLog.h"

namespace {

OmbrelResources *get_prefsReader(Display *dpy)
{
    // The view is found through the display's root window; no view or no database asserts.
    OmbrelViewHost *view = ombrel_window_view(XRootWindow(dpy, 0));
    OmbrelResources *resources = view ? view->prefsReader() : nullptr;
    DROWSEL_ASSERT(resources, "no resource database for the display");
    return resources;
}

} // namespace

// The class argument is ignored: lookups go by name alone, and each of these getters asserts
// through the same path.
char *get_string_resource(Display *dpy, const char *name, const char *)
{
    return get_prefsReader(dpy)->getStringResource(name);
}

Bool get_boolean_resource(Display *dpy, const char *name, const char *)
{
    // Any true value becomes exactly True.
    return get_prefsReader(dpy)->getBooleanResource(name) ? True : False;
}

int get_integer_resource(Display *dpy, const char *name, const char *)
{
    return get_prefsReader(dpy)->getIntegerResource(name);
}

double get_float_resource(Display *dpy, const char *name, const char *)
{
    return get_prefsReader(dpy)->getFloatResource(name);
}
