/*
 * Turns the counters into the statistics labels. The timer tick derives elapsed time, words per
 * second and an estimate of time left from whole-second clock readings taken from the host's
 * seconds since midnight. updateStats shows the found count and the percent of statsTotal()
 * searched.
 */
#include "engine/Engine.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace quilbex {

namespace {

// The statistics work in 32-bit numbers; a product that leaves that range is skipped and its
// label keeps what it showed.
bool fitsInt32(std::int64_t v)
{
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

} // namespace

std::int32_t Engine::clockNow()
{
    // Whole seconds, halves to the even neighbour (the default rounding mode).
    const double s = std::nearbyint(host_.secondsSinceMidnight());
    // A reading outside the 32-bit range, or NaN, counts as 0.
    if (!(s >= std::numeric_limits<std::int32_t>::min() && s <= std::numeric_limits<std::int32_t>::max()))
        return 0;
    return static_cast<std::int32_t>(s);
}

std::string Engine::formatDuration(double seconds)
{
    if (!(seconds > 0))
        return "0:00:00";
    const double rounded = std::nearbyint(seconds);
    // Wraps at one day: 90061 s becomes 3661 s, shown as "1:01:01".
    const auto s = static_cast<long long>(std::fmod(rounded, 86400.0));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return buf;
}

void Engine::StatsUpdate()
{
    updateStats(lngCounter, lngFound);
}

void Engine::updateStats(std::int32_t counter, std::int32_t found)
{
    lblFound.Caption.setNumber(found);
    // Done in 64 bits; e.g. counter 50 and total 200 give 5000 / 200 = 25%.
    const std::int64_t percent = std::int64_t{counter} * 100;
    const std::int32_t total = statsTotal();
    if (fitsInt32(percent) && total != 0)
        lblComplete.Caption.setNumber(percent / total, NumberSuffix::Percent);
}

void Engine::tmrStatsTimer()
{
    if (!tmrStats.Enabled || !blnStats)
        return;
    lngNowTime = clockNow();
    lngElapsed = lngNowTime - lngStartTime;
    if (lngElapsed != 0)
        lblWPS.Caption.setNumber(lngCounter / lngElapsed);
    lblElapsed.Caption = formatDuration(lngElapsed);
    const std::int64_t product = std::int64_t{lngElapsed} * statsTotal();
    if (fitsInt32(product) && lngCounter != 0)
        lblRemaining.Caption = formatDuration(static_cast<double>(product) / lngCounter - lngElapsed);
}

void Engine::chkStatsClick()
{
    blnStats = chkStats.isTicked();
}

} // namespace quilbex
