/*
 * Times a command from fork until its first top-level window is mapped on the X display, by
 * listening on the root window for map events before the child starts. Returns milliseconds, or -1
 * with a message in error; once a child is started, it is killed and reaped whether or not a
 * window appeared.
 */
#include "WindowMapped.h"

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

double msUntilWindowMapped(const std::vector<std::string>& command, std::string* error)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        *error = "cannot open the X display";
        return -1;
    }
    const Window root = DefaultRootWindow(display);
    // Without a window manager a top-level window's map is reported to the root's listeners.
    XSelectInput(display, root, SubstructureNotifyMask);
    // The selection must reach the server before the child starts, or an early map could be
    // missed.
    XSync(display, False);

    std::vector<char*> argv;
    for (const auto& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // Timing starts before fork, so exec and the program's whole start-up are counted.
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[0], argv.data());
        // A failed exec maps nothing, so the caller sees the ten-second timeout.
        _exit(127);
    }
    double result = -1;
    const auto deadline = started + std::chrono::seconds(10);
    while (result < 0 && std::chrono::steady_clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            // Override-redirect windows are ignored; only an ordinary top-level map ends the wait.
            if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect) {
                result = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
                break;
            }
        }
        if (result < 0) {
            // Waits at most 50 ms for X data, so the deadline is rechecked without spinning.
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, 50);
        }
    }
    if (result < 0)
        *error = "no window was mapped within ten seconds";
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return result;
}
