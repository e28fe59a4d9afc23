/*
 * Searches an X window tree by name, testing each window before its children and stopping at the
 * first match.
 */
#include "namedwindow.h"

#include <X11/Xutil.h>

#include <cstring>

Window findNamedWindow(Display *display, Window under, const char *name)
{
    char *found = nullptr;
    if (XFetchName(display, under, &found) && found) {
        const bool same = std::strcmp(found, name) == 0;
        // Xlib allocated the name, so it is freed before either way out.
        XFree(found);
        if (same)
            return under;
    }
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window result = 0;
    if (XQueryTree(display, under, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !result; ++i)
            result = findNamedWindow(display, children[i], name);
        XFree(children);
    }
    return result;
}
