// The process-wide names every "%s: " diagnostic of hack code prints.
#include <drowsel/screenhack.h>

// Named for the program until a saver view names it after its hack.
const char *progname = "drowsel";
const char *progclass = nullptr;
int mono_p = 0;
