#pragma once

// The only places where the fuzz target reads the engine's results, kept narrow so that a change
// in how the engine stores them touches these lines alone.

#include "engine/Engine.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// How much room each read of the found text gets, as Save Output's chunks do; the fuzz target
// makes it small, so the text's chunk boundaries fall inside short runs.
inline std::size_t readRoom = 64 * 1024;

// The words the last run recorded, in order: what Save Output would write, read a chunk at a time,
// one per entry.
inline std::vector<std::string> recordedWords(const quilbex::Engine& engine)
{
    quilbex::FoundTextReader reader(engine.strFound.snapshot());
    std::string text;
    std::vector<char> chunk(std::max(readRoom, quilbex::FoundTextReader::kMinimumRoom));
    while (const std::size_t n = reader.read(chunk.data(), chunk.size()))
        text.append(chunk.data(), n);
    std::vector<std::string> words;
    if (engine.strFound.empty())
        return words;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find("\r\n", start);
        words.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return words;
        start = end + 2;
    }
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
