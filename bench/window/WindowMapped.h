#pragma once

#include <string>
#include <vector>

// Starts a program and waits for its first top-level window to be mapped on the X display named
// by DISPLAY; the milliseconds from just before exec to the map, or a negative number when no
// window came within ten seconds. The program is then killed. Kept apart from Qt and Google
// Benchmark headers, which Xlib's macros would trample.
double msUntilWindowMapped(const std::vector<std::string>& command, std::string* error);
