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
    // Reading the clock costs as much as the search's work between two yields, so it is read
    // only every stride-th call, with the stride adapted to keep the readings a fraction of a
    // millisecond apart whatever the work between yields costs: it grows slowly and falls back
    // to 1 as soon as readings come too far apart.
    if (++callsSinceReading_ < stride_)
        return;
    callsSinceReading_ = 0;
    const auto now = Clock::now();
    const auto sinceReading = now - lastReading_;
    lastReading_ = now;
    if (interval_ == Clock::duration::zero())
        stride_ = 1;
    else if (sinceReading < kReadingSpacing / 2 && stride_ < kMaxStride)
        stride_ *= 2;
    else if (sinceReading > kReadingSpacing * 2)
        stride_ = 1;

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
    lastReading_ = lastPassEnd_;
    stats_.lastPassEnd = lastPassEnd_;
    stats_.timeInPasses += lastPassEnd_ - now;
    stats_.longestPass = std::max(stats_.longestPass, lastPassEnd_ - now);
}

void WindowHost::restartPacing()
{
    stride_ = 1;
    callsSinceReading_ = 0;
}

void WindowHost::eventsProcessed()
{
    lastPassEnd_ = Clock::now();
    lastReading_ = lastPassEnd_;
}

void WindowHost::setInterval(Clock::duration interval)
{
    interval_ = interval;
    // With no interval every yield is a pass, as tests that act at an exact word need.
    if (interval == Clock::duration::zero()) {
        stride_ = 1;
        callsSinceReading_ = 0;
    }
}

std::function<double()> WindowHost::steadyWallClock()
{
    const double atStart = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
    const auto start = Clock::now();
    return [atStart, start] { return atStart + std::chrono::duration<double>(Clock::now() - start).count(); };
}
