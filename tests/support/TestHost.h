#pragma once

#include "engine/Engine.h"

#include <functional>

// A host whose yield runs on every call, so tests see every yield point; onYield may press
// buttons or fire the timer from inside a run, and the clock is set by hand.
class TestHost : public quilbex::Host
{
public:
    void yield() override
    {
        ++yields;
        if (onYield)
            onYield(yields);
    }
    double secondsSinceMidnight() override { return clock; }

    int yields = 0;
    double clock = 3600.0;
    std::function<void(int)> onYield;
};
