#pragma once

#include "engine/Dictionary.h"
#include "engine/TextSink.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace quilbex {

// The lines of dict that letters spell, in the order Spell Check finds them, each followed by LF:
// with shorter false the true anagrams (as many characters as letters), with shorter true every
// line the letters can make. index is the list's letter index (Dictionary::groupByFirstLetter).
// Each "?" in letters, when blanks is true, is a blank: any one of the letters "a" to "z".
JobResult writeDictionaryWords(const Dictionary& dict, const std::array<std::int32_t, 27>& index,
                               std::string_view letters, bool shorter, bool blanks, TextSink& sink);

// The first-letter ranges a search for letters looks at, as Spell Check looks at them: the lines
// of each letter "a" to "z" that letters hold (every letter when there are blanks), in order.
template <typename Visit>
void forEachLetterRange(const std::array<std::int32_t, 27>& index, std::size_t lines, std::string_view letters,
                        bool anyLetter, Visit&& visit)
{
    const auto count = static_cast<std::int32_t>(std::min<std::size_t>(lines, 0x7FFF'FFFF));
    for (int i = 0; i < 26; ++i) {
        if (!anyLetter && letters.find(static_cast<char>('a' + i)) == std::string_view::npos)
            continue;
        const std::int32_t first = std::max(index[i], std::int32_t{0});
        const std::int32_t last = std::min(index[i + 1], count);
        if (!visit(first, last))
            return;
    }
}

} // namespace quilbex
