#pragma once

#include "engine/Host.h"

#include <chrono>
#include <cstdint>
#include <functional>

// The engine's host inside the window. The engine yields after every word; processing events
// that often would spend the whole run repainting, so a yield lets events through only once
// a few milliseconds have passed since the last pass began. A waiting event cannot tell the
// difference from a click made a moment later.
class WindowHost : public quilbex::Host
{
public:
    using Clock = std::chrono::steady_clock;

    // Figures about the passes of event processing made from yields, for the benchmarks.
    struct PassStats
    {
        std::int64_t passes = 0;
        Clock::duration longestGap{}; // start to start of two passes in a row
        Clock::time_point firstPassStart{};
        Clock::time_point lastPassStart{};
        Clock::time_point lastPassEnd{};
        Clock::duration timeInPasses{};
        Clock::duration longestPass{};
    };

    // pass: push the holders, process pending events, push again. clock: seconds since midnight.
    WindowHost(std::function<void()> pass, std::function<double()> clock);

    void yield() override;
    // The yields before the clock is read again.
    std::uint32_t yieldsToSkip() override;
    double secondsSinceMidnight() override { return clock_(); }

    // New work begins (a handler runs): the work between its yields may cost anything, so the
    // clock is read at the first yield again. A handler called from the event loop starts just
    // after the loop has processed events, which counts as a pass: the next one is due an
    // interval later.
    void restartPacing();

    // A loop of someone else's (a modal dialog's) processed events until just now: the next
    // pass is due an interval from now, as after a pass of the host's own.
    void eventsProcessed();

    // Once the window has closed, yields let nothing through.
    void stop() { stopped_ = true; }

    // The time from the start of one pass to the start of the next; with a zero interval every
    // yield is a pass.
    void setInterval(Clock::duration interval);
    Clock::duration interval() const { return interval_; }

    const PassStats& passStats() const { return stats_; }
    void resetPassStats() { stats_ = {}; }

    // Seconds since midnight: the wall clock's reading now, counting on with a steady clock so
    // that it goes on past midnight and never jumps back.
    static std::function<double()> steadyWallClock();

private:
    std::function<void()> pass_;
    std::function<double()> clock_;
    // Inside a 16 ms frame, so a run's statistics move smoothly and a click waits no longer than
    // a frame; a pass costs about a millisecond, so passes take under a tenth of a run.
    Clock::duration interval_ = std::chrono::milliseconds(12);
    Clock::time_point lastPassStart_{};
    Clock::time_point lastPassEnd_{};
    Clock::time_point lastReading_{};
    static constexpr auto kReadingSpacing = std::chrono::microseconds(100);
    static constexpr std::uint32_t kMaxStride = 4096;
    std::uint32_t stride_ = 1;
    std::uint32_t callsSinceReading_ = 0;
    bool stopped_ = false;
    bool inPass_ = false;
    PassStats stats_;
};
