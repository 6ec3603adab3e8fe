#pragma once

#include "frmMain.h"

#include <QCoreApplication>
#include <QLatin1String>
#include <QWindow>

#include <chrono>

// The window with the given dialogs, shown and waited for until it is on the screen.
template <typename WindowDialogs>
struct ShownWindow
{
    ShownWindow()
        : window(dialogs)
    {
        window.show();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!(window.windowHandle() && window.windowHandle()->isExposed()) &&
               std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::processEvents();
    }

    template <typename T>
    T* find(const char* name)
    {
        return window.findChild<T*>(QLatin1String(name));
    }

    WindowDialogs dialogs;
    frmMain window;
};
