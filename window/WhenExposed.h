#pragma once

#include <functional>

class QWidget;

// Runs action once, from the event loop, when widget's window is first on the screen (exposed),
// so that a message it shows stands over the window rather than where the window was before the
// window manager placed it.
void whenExposed(QWidget* widget, std::function<void()> action);
