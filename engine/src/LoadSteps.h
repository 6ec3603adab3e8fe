#pragma once

#include <cstddef>

namespace quilbex {

// The most bytes read or committed in one step: a file that reports no size, or grows while it
// is read, takes memory in steps of this size, and no step takes long.
constexpr std::size_t kStepBytes = std::size_t{1} << 20;

} // namespace quilbex
