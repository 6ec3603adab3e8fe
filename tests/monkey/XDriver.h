#pragma once

// Input and probes for a program on an X server, through Xlib and the XTEST extension. Kept apart
// from Qt and GoogleTest headers, which Xlib's macros would trample.

#include <string>
#include <vector>

struct XDriverConnection;

class XDriver
{
public:
    XDriver() = default;
    ~XDriver();
    XDriver(const XDriver&) = delete;
    XDriver& operator=(const XDriver&) = delete;

    // False, with the reason in *error, when the display or its XTEST extension is not there.
    bool open(const std::string& display, std::string* error);

    // Closes the connection; call before the server goes, whose end Xlib takes as fatal.
    void close();

    // The viewable top-level window with exactly this title, or 0.
    unsigned long findWindow(const std::string& title);
    // Viewable top-level windows other than except: dialogs, message boxes and popup menus.
    std::vector<unsigned long> otherWindows(unsigned long except);
    std::string title(unsigned long window);
    // The window's _NET_WM_WINDOW_TYPE without its prefix ("DIALOG", "POPUP_MENU", "TOOLTIP"), or
    // empty when it has none.
    std::string type(unsigned long window);
    // The pointer buttons the server holds down, as a mask of Button1Mask and its kin.
    unsigned int buttonsDown();
    // Position and size on the screen; false when the window is gone.
    bool geometry(unsigned long window, int* x, int* y, int* width, int* height);

    // Input as a user makes it, at screen positions.
    void moveTo(int x, int y);
    void button(int button, bool down);
    // A key by its keysym name ("a", "Return", "BackSpace"), with modifiers held: each of
    // "shift", "ctrl" and "alt" followed by "+", as in "ctrl+a".
    bool key(const std::string& chord);
    // Gives window the keyboard focus, as a window manager does for the window it activates.
    void focus(unsigned long window);
    // Waits until the server has handled everything sent so far.
    void sync();

    // Sends the window manager's _NET_WM_PING to window with serial in its time field. The
    // program's event loop answers it by sending it back to the root window.
    void ping(unsigned long window, long serial);
    // Waits up to timeoutMs for the answer to the ping with that serial; false when none came.
    bool waitForPong(long serial, int timeoutMs);

private:
    XDriverConnection* c_ = nullptr;
};
