#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quilbex {

// The sizes of the steps loads and searches take. The fuzz target builds the engine with
// QUILBEX_TUNABLE_STEPS and makes them small, so that short inputs cross every step's boundary.
#ifdef QUILBEX_TUNABLE_STEPS
#define QUILBEX_STEP_SIZE inline
#else
#define QUILBEX_STEP_SIZE inline constexpr
#endif

// The most bytes read or committed in one step: a file that reports no size, or grows while it
// is read, takes memory in steps of this size, and no step takes long.
QUILBEX_STEP_SIZE std::size_t kStepBytes = std::size_t{1} << 20;
// Lines moved between two calls of groupByFirstLetter's goOn, and memory given back between two:
// about as much work as a load does between its yields, so that a window that paces its event
// passes by counting yields keeps its pace.
QUILBEX_STEP_SIZE std::size_t kGroupStepLines = 256;
QUILBEX_STEP_SIZE std::size_t kReleaseStepBytes = std::size_t{256} << 10;
// The most memory other lines may take aside while the letter lines close up.
QUILBEX_STEP_SIZE std::size_t kAsideBytes = std::size_t{4} << 20;

// Besides every 100th line, a load yields once this many bytes have been read and split since
// its last yield, so a file of few but enormous lines cannot hold the window still; a dictionary
// search yields once this many bytes of words have been recorded since its last yield. The
// bytes are few, about as many as a hundred short lines: the window paces its event passes by
// counting yields, and so sees the same pace in every part of a load or a search.
QUILBEX_STEP_SIZE std::size_t kYieldBytes = 4096;

namespace swar {

// Splitting looks at eight bytes at a time for the few that matter: CR, LF and NUL.
inline constexpr std::uint64_t kOnes = 0x0101'0101'0101'0101;
inline constexpr std::uint64_t kLow7 = 0x7F7F'7F7F'7F7F'7F7F;
inline constexpr std::uint64_t kHigh = 0x8080'8080'8080'8080;

inline std::uint64_t loadWord(const char* at)
{
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The high bit of every byte of word that is 0, and of no other.
constexpr std::uint64_t zeroBytes(std::uint64_t word)
{
    return ~(((word & kLow7) + kLow7) | word) & kHigh;
}

// The high bit of every byte of word that is CR or LF.
constexpr std::uint64_t lineEnds(std::uint64_t word)
{
    return zeroBytes(word ^ (kOnes * '\n')) | zeroBytes(word ^ (kOnes * '\r'));
}

// The place in memory of the first byte marked in a mask of specialBytes, and the mask without it.
constexpr std::size_t firstByte(std::uint64_t mask)
{
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
    else
        return static_cast<std::size_t>(std::countl_zero(mask)) / 8;
}

constexpr std::uint64_t withoutFirstByte(std::uint64_t mask)
{
    if constexpr (std::endian::native == std::endian::little)
        return mask & (mask - 1);
    else
        return mask & ~(std::uint64_t{1} << (63 - std::countl_zero(mask)));
}

// Where the line that starts at from ends: at the first CR or LF, or at end.
inline std::size_t lineEnd(const char* text, std::size_t from, std::size_t end)
{
    std::size_t i = from;
    for (; i + 8 <= end; i += 8) {
        if (const std::uint64_t mask = lineEnds(loadWord(text + i)))
            return i + firstByte(mask);
    }
    while (i < end && text[i] != '\n' && text[i] != '\r')
        ++i;
    return i;
}

} // namespace swar

} // namespace quilbex
