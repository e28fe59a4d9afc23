#pragma once

#include <X11/Xlib.h>

// The first window at or under `under`, depth first, whose name is `name`; 0 where none is.
Window findNamedWindow(Display *display, Window under, const char *name);
