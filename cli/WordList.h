#pragma once

#include "engine/Dictionary.h"

#include <array>
#include <cstdint>
#include <string>

namespace quilbex::cli {

// Where the word list is looked for when none is named.
inline constexpr const char* kDefaultWordList = "/usr/share/dict/words";

// A word list loaded as Load Dictionary loads it.
struct WordList
{
    Dictionary dictionary;
    std::array<std::int32_t, 27> index{};
    // The lines that begin with "a" to "z", which are the ones searched, come first.
    std::size_t letterLines() const { return static_cast<std::size_t>(std::max(index[26], std::int32_t{0})); }
};

// Loads the list at path ("-" for standard input), or the default list when path is empty.
// Throws Failure with the reason, worded as the window words it, on one line.
void loadWordList(const std::string& path, WordList& list);

} // namespace quilbex::cli
