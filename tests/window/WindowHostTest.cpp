#include "WindowHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = WindowHost::Clock;

struct Pass
{
    Clock::time_point start;
    Clock::time_point previousEnd; // the end of the pass before, as the host saw it
};

// A host whose passes note when they began, by the host's own clock readings, and last at least
// the given time.
struct NotingHost
{
    explicit NotingHost(Clock::duration passTime = {})
        : host(
              [this, passTime] {
                  noted.push_back({host.passStats().lastPassStart, host.passStats().lastPassEnd});
                  std::this_thread::sleep_for(passTime);
              },
              [] { return 0.0; })
    {
    }
    WindowHost host;
    std::vector<Pass> noted;
};

TEST(WindowHost, WithNoIntervalEveryYieldIsAPassAndNoneMayBeLeftOut)
{
    NotingHost h;
    h.host.setInterval(Clock::duration::zero());
    for (int i = 0; i < 50; ++i) {
        h.host.yield();
        EXPECT_EQ(h.host.yieldsToSkip(), 0u);
    }
    EXPECT_EQ(h.noted.size(), 50u);
}

// A caller that leaves out the yields the host lets go by, as the arrangement search does, still
// reaches a pass once the interval has gone by; passes start at least an interval apart, and
// never before the caller has had half an interval after the last one ended, also when a pass
// takes longer than the interval.
TEST(WindowHost, YieldsLeftOutStillBringPassesAnIntervalApart)
{
    const auto interval = std::chrono::milliseconds(2);
    for (const auto passTime : {Clock::duration::zero(), Clock::duration(std::chrono::milliseconds(3))}) {
        SCOPED_TRACE("passes of " + std::to_string(std::chrono::duration<double, std::milli>(passTime).count()) +
                     " ms");
        NotingHost h(passTime);
        h.host.setInterval(interval);
        std::uint64_t leftOut = 0;
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while ((h.noted.size() < 4 || leftOut == 0) && Clock::now() < deadline) {
            h.host.yield();
            leftOut += h.host.yieldsToSkip();
        }
        ASSERT_GE(h.noted.size(), 4u);
        EXPECT_GT(leftOut, 0u) << "the host never let a yield be left out";
        for (std::size_t i = 1; i < h.noted.size(); ++i) {
            SCOPED_TRACE("pass " + std::to_string(i));
            EXPECT_GE(h.noted[i].start - h.noted[i - 1].start, interval);
            EXPECT_GE(h.noted[i].start - h.noted[i].previousEnd, interval / 2);
        }
    }
}

// A handler starts just after the event loop has processed events: its first pass is due an
// interval later, not at its first yield.
TEST(WindowHost, AHandlerStartCountsAsAPass)
{
    NotingHost h;
    const auto interval = std::chrono::milliseconds(5);
    h.host.setInterval(interval);
    const auto started = Clock::now();
    h.host.restartPacing();
    const auto deadline = started + std::chrono::seconds(20);
    while (h.noted.empty() && Clock::now() < deadline) {
        h.host.yield();
        h.host.yieldsToSkip();
    }
    ASSERT_EQ(h.noted.size(), 1u);
    EXPECT_GE(h.noted[0].start - started, interval);
}

TEST(WindowHost, NothingPassesInsideAPassOrOnceStopped)
{
    int passes = 0;
    int nestedAnswers = 0;
    WindowHost* self = nullptr;
    WindowHost host(
        [&] {
            ++passes;
            // A handler inside the pass that yields in its turn.
            self->yield();
            nestedAnswers += static_cast<int>(self->yieldsToSkip());
        },
        [] { return 0.0; });
    self = &host;
    host.setInterval(Clock::duration::zero());
    host.yield();
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(nestedAnswers, 0);
    host.stop();
    host.yield();
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(host.yieldsToSkip(), 0u);
}

} // namespace
