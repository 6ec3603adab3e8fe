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

    // Passes start an interval apart, so that their share of a run stays small and no event
    // waits much longer than that; and a slow repaint still leaves the search half an interval.
    if (now - lastPassStart_ < interval_ || now - lastPassEnd_ < interval_ / 2)
        return;
    if (stats_.passes == 0)
        stats_.firstPassStart = now;
    else
        stats_.longestGap = std::max(stats_.longestGap, now - stats_.lastPassStart);
    ++stats_.passes;
    stats_.lastPassStart = now;
    lastPassStart_ = now;

    inPass_ = true;
    pass_();
    inPass_ = false;
    lastPassEnd_ = Clock::now();
    lastReading_ = lastPassEnd_;
    stats_.lastPassEnd = lastPassEnd_;
    stats_.timeInPasses += lastPassEnd_ - now;
    stats_.longestPass = std::max(stats_.longestPass, lastPassEnd_ - now);
}

std::uint32_t WindowHost::yieldsToSkip()
{
    if (stopped_ || inPass_)
        return 0;
    // Counted as if they had been made, so the stride adapts to the work between yields as before.
    const std::uint32_t skipped = stride_ - 1 - callsSinceReading_;
    callsSinceReading_ += skipped;
    return skipped;
}

void WindowHost::restartPacing()
{
    stride_ = 1;
    callsSinceReading_ = 0;
    if (!inPass_) {
        lastPassStart_ = Clock::now();
        lastPassEnd_ = lastPassStart_;
        lastReading_ = lastPassStart_;
    }
}

void WindowHost::eventsProcessed()
{
    lastPassStart_ = Clock::now();
    lastPassEnd_ = lastPassStart_;
    lastReading_ = lastPassStart_;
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
