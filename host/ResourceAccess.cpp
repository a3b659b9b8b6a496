// Resources read by hacks through their display: the display selects the view, the view its database.
#include "host/PrefsReader.h"
#include "ombrel/ombrel_private.h"
#include "platform/PlatformLog.h"

#include <cstdlib>

// The display's root window selects its view and the view its reader; a display with no view or no
// reader fails the assertion.
PrefsReader *get_prefsReader(Display *dpy)
{
    OmbrelViewHost *view = ombrel_window_view(XRootWindow(dpy, 0));
    PrefsReader *reader = view ? view->prefsReader() : nullptr;
    DROWSEL_ASSERT(reader, "no resource database for the display");
    return reader;
}

// The class argument is unused; the string is malloc'd for the caller to free, null when unset.
char *get_string_resource(Display *dpy, const char *name, const char *)
{
    return get_prefsReader(dpy)->getStringResource(name);
}

Bool get_boolean_resource(Display *dpy, const char *name, const char *)
{
    // Turns the reader's bool into Xlib's True or False.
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
