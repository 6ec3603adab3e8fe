/*
 * Sends the window a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW, as a window manager's
 * close button does, over a display connection opened only for this call. It returns false, with
 * error set, when the display cannot be opened, XSendEvent fails or the build has no Xlib.
 */
#include "X11Close.h"

#ifdef QUILBEX_HAVE_X11
#include <X11/Xlib.h>
#endif

bool requestWindowClose(const std::string& display, unsigned long window, std::string* error)
{
#ifdef QUILBEX_HAVE_X11
    Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy) {
        *error = "cannot open display " + display;
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(dpy, window, False, NoEventMask, &event);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    if (!sent)
        *error = "XSendEvent failed";
    return sent != 0;
#else
    (void)display;
    (void)window;
    *error = "built without Xlib";
    return false;
#endif
}
