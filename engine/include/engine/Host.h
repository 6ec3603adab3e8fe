#pragma once

#include <cstdint>

namespace quilbex {

// What the engine needs from the window it runs in. Tests supply their own.
class Host
{
public:
    virtual ~Host() = default;

    // Lets pending window events run; any handler may run inside and change any state.
    virtual void yield() = 0;

    // Asked right after a yield: how many of the yields that follow would let nothing through,
    // so that the caller may leave them out and only count them. A host that must see every
    // yield answers 0.
    virtual std::uint32_t yieldsToSkip() { return 0; }

    // Seconds since midnight with a fraction. The window's clock is steady: it starts at the
    // wall clock's reading and keeps counting up past midnight, so durations never go negative.
    virtual double secondsSinceMidnight() = 0;
};

} // namespace quilbex
