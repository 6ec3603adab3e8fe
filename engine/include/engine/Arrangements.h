#pragma once

#include "engine/TextSink.h"

#include <cstdint>
#include <string_view>

namespace quilbex {

// How many arrangements n characters have: n! of all of them, and with shorter words every
// ordered choice of 1 to n of them. At most 20 characters (the count must fit in 64 bits).
std::int64_t arrangementCount(std::size_t n, bool shorter);

// Every arrangement of characters (code points; at most 20) in the order Find Anagrams makes them,
// each followed by LF: the text Save Output writes for that run, with LF for CR LF.
JobResult writeArrangements(std::string_view characters, bool shorter, TextSink& sink);

} // namespace quilbex
