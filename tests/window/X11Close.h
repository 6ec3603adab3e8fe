#pragma once

#include <string>

// Asks an X window to close the way a window manager's close button does (WM_DELETE_WINDOW).
// Kept apart from Qt and GoogleTest headers, which Xlib's macros would trample.
bool requestWindowClose(const std::string& display, unsigned long window, std::string* error);
