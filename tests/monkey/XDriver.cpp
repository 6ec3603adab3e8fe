/*
 * Drives an X server without a window manager through Xlib and the XTEST extension. open must
 * succeed before any other call, and it stores the display, the root window and two atoms in a
 * connection object that close frees. Queries about windows that may vanish at any moment swap in
 * an error handler that ignores errors, then sync before restoring the old one, so the server's
 * reply errors reach that handler. Pointer and key input is faked with XTEST and flushed at once.
 * ping sends a _NET_WM_PING to a window, and waitForPong reads events until the answer with the
 * same serial comes back.
 */
#include "XDriver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstring>

#include <poll.h>

// The connection lives behind a pointer. A null pointer means nothing is open.
struct XDriverConnection
{
    Display* dpy = nullptr;
    Window root = 0;
    Atom wmProtocols = 0;
    Atom netWmPing = 0;
};

XDriver::~XDriver()
{
    close();
}

void XDriver::close()
{
    // Safe to call when open never succeeded or after a previous close, since both leave c_ null.
    if (c_ && c_->dpy)
        XCloseDisplay(c_->dpy);
    delete c_;
    c_ = nullptr;
}

bool XDriver::open(const std::string& display, std::string* error)
{
    Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy) {
        *error = "cannot open display " + display;
        return false;
    }
    int eventBase, errorBase, major, minor;
    // Every input call fakes events through XTEST, so a server without it is refused. The display
    // is closed first so no connection is left open.
    if (!XTestQueryExtension(dpy, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(dpy);
        *error = "the X server has no XTEST extension";
        return false;
    }
    c_ = new XDriverConnection;
    c_->dpy = dpy;
    c_->root = DefaultRootWindow(dpy);
    c_->wmProtocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    c_->netWmPing = XInternAtom(dpy, "_NET_WM_PING", False);
    // The answers to pings go to the root window with this mask.
    XSelectInput(dpy, c_->root, StructureNotifyMask);
    // The sync makes the selection take effect before the first ping is sent.
    XSync(dpy, False);
    return true;
}

namespace {

// Ignores the BadWindow of a window that went away between listing and asking.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

std::string XDriver::title(unsigned long window)
{
    auto* old = XSetErrorHandler(ignoreErrors);
    char* name = nullptr;
    std::string out;
    if (XFetchName(c_->dpy, window, &name) && name) {
        out = name;
        XFree(name);
    }
    // Errors arrive asynchronously. Syncing here makes them reach ignoreErrors before the previous
    // handler comes back.
    XSync(c_->dpy, False);
    XSetErrorHandler(old);
    return out;
}

std::string XDriver::type(unsigned long window)
{
    auto* old = XSetErrorHandler(ignoreErrors);
    const Atom property = XInternAtom(c_->dpy, "_NET_WM_WINDOW_TYPE", False);
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    // Reads only the first atom of the property, and only when it is exactly one 32-bit item.
    if (XGetWindowProperty(c_->dpy, window, property, 0, 1, False, XA_ATOM, &actualType, &format, &count, &after,
                           &data) == Success &&
        data && count == 1 && format == 32) {
        if (char* name = XGetAtomName(c_->dpy, *reinterpret_cast<Atom*>(data))) {
            out = name;
            XFree(name);
        }
    }
    if (data)
        XFree(data);
    XSync(c_->dpy, False);
    XSetErrorHandler(old);
    const std::string prefix = "_NET_WM_WINDOW_TYPE_";
    // "_NET_WM_WINDOW_TYPE_TOOLTIP" becomes "TOOLTIP". Any other name is returned unchanged, and a
    // window without the property gives an empty string.
    return out.rfind(prefix, 0) == 0 ? out.substr(prefix.size()) : out;
}

unsigned int XDriver::buttonsDown()
{
    Window rootReturn, child;
    int rootX, rootY, x, y;
    unsigned int mask = 0;
    XQueryPointer(c_->dpy, c_->root, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask);
    // Modifier bits are masked off, so a result of 0 means no button is down.
    return mask & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask);
}

std::vector<unsigned long> XDriver::otherWindows(unsigned long except)
{
    std::vector<unsigned long> out;
    auto* old = XSetErrorHandler(ignoreErrors);
    Window rootReturn, parent;
    Window* children = nullptr;
    unsigned int n = 0;
    // XQueryTree lists the root's children bottom to top. Callers rely on this when they take
    // back() as the topmost window.
    if (XQueryTree(c_->dpy, c_->root, &rootReturn, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n; ++i) {
            XWindowAttributes a;
            // Only mapped, viewable windows that can be drawn on are kept. Unmapped windows and
            // input-only windows are skipped.
            if (children[i] != except && XGetWindowAttributes(c_->dpy, children[i], &a) && a.map_state == IsViewable &&
                a.c_class == InputOutput)
                out.push_back(children[i]);
        }
        if (children)
            XFree(children);
    }
    XSync(c_->dpy, False);
    XSetErrorHandler(old);
    return out;
}

unsigned long XDriver::findWindow(const std::string& wanted)
{
    // A window id of 0 never names a child, so nothing is excluded here. The first window with the
    // exact title wins, and 0 means none was found.
    for (unsigned long w : otherWindows(0)) {
        if (title(w) == wanted)
            return w;
    }
    return 0;
}

bool XDriver::geometry(unsigned long window, int* x, int* y, int* width, int* height)
{
    auto* old = XSetErrorHandler(ignoreErrors);
    XWindowAttributes a;
    Window child;
    // The position is the window's origin translated into root coordinates. width and height are
    // written only on success.
    bool ok = XGetWindowAttributes(c_->dpy, window, &a) &&
        XTranslateCoordinates(c_->dpy, window, c_->root, 0, 0, x, y, &child);
    XSync(c_->dpy, False);
    XSetErrorHandler(old);
    if (ok) {
        *width = a.width;
        *height = a.height;
    }
    return ok;
}

void XDriver::moveTo(int x, int y)
{
    // Screen -1 means the current screen. The coordinates are absolute on the root.
    XTestFakeMotionEvent(c_->dpy, -1, x, y, CurrentTime);
    XFlush(c_->dpy);
}

void XDriver::button(int b, bool down)
{
    XTestFakeButtonEvent(c_->dpy, static_cast<unsigned int>(b), down, CurrentTime);
    XFlush(c_->dpy);
}

// A chord is modifiers joined by '+' and ending in a keysym name. For "ctrl+a", Control_L is held
// around "a". An unknown modifier returns false before any event is sent.
bool XDriver::key(const std::string& chord)
{
    std::vector<KeyCode> held;
    std::string rest = chord;
    for (;;) {
        const auto plus = rest.find('+');
        // A trailing '+' stops the split, so "+" on its own is looked up as a keysym name.
        if (plus == std::string::npos || plus + 1 == rest.size())
            break;
        const std::string mod = rest.substr(0, plus);
        const char* sym = mod == "shift" ? "Shift_L" : mod == "ctrl" ? "Control_L" : mod == "alt" ? "Alt_L" : nullptr;
        if (!sym)
            return false;
        held.push_back(XKeysymToKeycode(c_->dpy, XStringToKeysym(sym)));
        rest = rest.substr(plus + 1);
    }
    const KeySym sym = XStringToKeysym(rest.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(c_->dpy, sym);
    // A keysym that is unknown or not on the keyboard gives false.
    if (code == 0)
        return false;
    // A symbol on the second level of its key ("A", "_") needs Shift.
    int perCode = 0;
    KeySym* syms = XGetKeyboardMapping(c_->dpy, code, 1, &perCode);
    if (syms) {
        // The syms[0] check keeps Shift off when the symbol is also on the first level.
        if (perCode > 1 && syms[0] != sym && syms[1] == sym)
            held.push_back(XKeysymToKeycode(c_->dpy, XStringToKeysym("Shift_L")));
        XFree(syms);
    }
    for (KeyCode m : held)
        XTestFakeKeyEvent(c_->dpy, m, True, CurrentTime);
    XTestFakeKeyEvent(c_->dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(c_->dpy, code, False, CurrentTime);
    // Modifiers are released in the reverse order of their presses.
    for (auto m = held.rbegin(); m != held.rend(); ++m)
        XTestFakeKeyEvent(c_->dpy, *m, False, CurrentTime);
    XFlush(c_->dpy);
    return true;
}

void XDriver::focus(unsigned long window)
{
    auto* old = XSetErrorHandler(ignoreErrors);
    XSetInputFocus(c_->dpy, window, RevertToPointerRoot, CurrentTime);
    XSync(c_->dpy, False);
    XSetErrorHandler(old);
}

void XDriver::sync()
{
    XSync(c_->dpy, False);
}

void XDriver::ping(unsigned long window, long serial)
{
    XEvent e;
    std::memset(&e, 0, sizeof e);
    // The message has the shape of a window manager's ping. The client echoes it back with the
    // same serial in data.l[1].
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = c_->wmProtocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(c_->netWmPing);
    e.xclient.data.l[1] = serial;
    e.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(c_->dpy, window, False, NoEventMask, &e);
    XFlush(c_->dpy);
}

bool XDriver::waitForPong(long serial, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Every other event is drained and dropped, including answers with an older serial.
        while (XPending(c_->dpy) > 0) {
            XEvent e;
            XNextEvent(c_->dpy, &e);
            if (e.type == ClientMessage && e.xclient.message_type == c_->wmProtocols &&
                static_cast<Atom>(e.xclient.data.l[0]) == c_->netWmPing && e.xclient.data.l[1] == serial)
                return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        // Sleeps until the connection has data or the time left runs out, then loops back to drain
        // what arrived.
        pollfd p{ConnectionNumber(c_->dpy), POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(left));
    }
}
