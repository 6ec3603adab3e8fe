/*
 * Reads a window's _NET_WM_ICON property over a connection of its own and walks it as a run of
 * blocks, each a width, a height and then the pixels, collecting each block's size.
 */
#include "X11Icon.h"

#ifdef QUILBEX_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

std::vector<std::pair<long, long>> windowIconSizes(const std::string& display, unsigned long window, std::string* error)
{
    std::vector<std::pair<long, long>> sizes;
#ifdef QUILBEX_HAVE_X11
    Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy) {
        *error = "cannot open display " + display;
        return sizes;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    // Width, height and the pixels of each size in turn; format 32 comes back as longs.
    const int status = XGetWindowProperty(dpy, window, XInternAtom(dpy, "_NET_WM_ICON", False), 0, 1L << 24, False,
                                          XA_CARDINAL, &type, &format, &count, &left, &data);
    if (status != Success) {
        *error = "cannot read _NET_WM_ICON";
    } else if (data && format == 32) {
        const auto* values = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i + 2 <= count;) {
            const long width = values[i];
            const long height = values[i + 1];
            // A block needs both sides positive and at least width times height values after its
            // two; otherwise the walk stops with error set and keeps the sizes read before it.
            if (width <= 0 || height <= 0 || count - i - 2 < static_cast<unsigned long>(width * height)) {
                *error = "malformed _NET_WM_ICON";
                break;
            }
            sizes.emplace_back(width, height);
            // Skips to the next block: with count 6 and one 2 by 2 icon, i goes from 0 to 6 and
            // the loop ends.
            i += 2 + static_cast<unsigned long>(width * height);
        }
    }
    if (data)
        XFree(data);
    XCloseDisplay(dpy);
#else
    (void)display;
    (void)window;
    *error = "built without Xlib";
#endif
    return sizes;
}
