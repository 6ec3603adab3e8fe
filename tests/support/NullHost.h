#pragma once

#include "engine/Host.h"

#include <cstdint>
#include <limits>

// A host that lets the engine run flat out: its yield does nothing unless a test or benchmark
// asks for something at each yield, and its clock reads 0 unless it is given one.
class NullHost : public quilbex::Host
{
public:
    void yield() override
    {
        if (onYield)
            onYield();
    }
    // With nothing to do at a yield, every yield may be left out.
    std::uint32_t yieldsToSkip() override { return onYield ? 0 : std::numeric_limits<std::uint32_t>::max(); }
    double secondsSinceMidnight() override { return clock ? clock() : 0.0; }

    // Plain function pointers: a benchmark's yield must cost no more than a test of a pointer.
    void (*onYield)() = nullptr;
    double (*clock)() = nullptr;
};
