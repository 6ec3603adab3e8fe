#include "WindowHost.h"

#include <QTime>

#include <algorithm>

WindowHost::WindowHost(std::function<void()> pass, std::function<double()> clock)
    : pass_(std::move(pass))
    , clock_(clock ? std::move(clock) : steadyWallClock())
{
}

void WindowHost::yield()
{
    if (stopped_ || inPass_)
        return;
    const auto now = Clock::now();
    // Measured from the end of the last pass, so a slow repaint still leaves the search its turn.
    if (now - lastPassEnd_ < interval_)
        return;
    if (stats_.passes == 0)
        stats_.firstPassStart = now;
    else
        stats_.longestGap = std::max(stats_.longestGap, now - stats_.lastPassStart);
    ++stats_.passes;
    stats_.lastPassStart = now;

    inPass_ = true;
    pass_();
    inPass_ = false;
    lastPassEnd_ = Clock::now();
    stats_.lastPassEnd = lastPassEnd_;
}

std::function<double()> WindowHost::steadyWallClock()
{
    const double atStart = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
    const auto start = Clock::now();
    return [atStart, start] { return atStart + std::chrono::duration<double>(Clock::now() - start).count(); };
}
