#pragma once

// The only places where the fuzz target reads the engine's results, kept narrow so that a change
// in how the engine stores them touches these lines alone.

#include "engine/Engine.h"

#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// The words the last run recorded, in order: what Save Output would write, one per entry.
inline std::vector<std::string> recordedWords(const quilbex::Engine& engine)
{
    return engine.strFound.words();
}

// The loaded list's lines in the engine's order (grouped by first letter).
inline std::vector<std::string_view> dictionaryLines(const quilbex::Engine& engine)
{
    std::vector<std::string_view> lines;
    lines.reserve(engine.strDictionary.size());
    for (std::size_t i = 0; i < engine.strDictionary.size(); ++i)
        lines.push_back(engine.strDictionary[i]);
    return lines;
}

} // namespace fuzz
