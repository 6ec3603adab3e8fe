#pragma once

#include <string>
#include <utility>
#include <vector>

// The sizes (width, height) of the icons an X window offers for its title bar and task bar
// (_NET_WM_ICON), in the order given; empty while it offers none. Kept apart from Qt and
// GoogleTest headers, which Xlib's macros would trample.
std::vector<std::pair<long, long>> windowIconSizes(const std::string& display, unsigned long window,
                                                   std::string* error);
