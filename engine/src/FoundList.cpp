#include "engine/FoundList.h"

namespace quilbex {

void FoundList::beginArrangements(std::string_view prefix, std::string_view characters, bool shorter)
{
    discard();
    generated_ = true;
    prefix_ = prefix;
    characters_ = characters;
    shorter_ = shorter;
}

void FoundList::discard()
{
    generated_ = false;
    prefix_.clear();
    characters_.clear();
    shorter_ = false;
    count_ = 0;
    text_ = StoredText();
}

void FoundList::store(std::string_view word)
{
    // A snapshot shares the pieces written so far and reads no further than it was taken: the
    // words added now go beyond, and nothing written ever moves.
    if (count_ > 0)
        text_.append("\r\n", 2);
    text_.append(word.data(), word.size());
}

FoundWords FoundList::snapshot() const
{
    if (generated_)
        return FoundWords::arrangements(prefix_, characters_, shorter_, count_);
    return FoundWords::stored(text_, count_);
}

std::string FoundList::text() const
{
    return FoundTextReader::wholeText(snapshot());
}

std::vector<std::string> FoundList::words() const
{
    std::vector<std::string> out;
    if (count_ == 0)
        return out;
    out.reserve(static_cast<std::size_t>(count_));
    const std::string all = text();
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = all.find("\r\n", start);
        if (end == std::string::npos) {
            out.emplace_back(all.substr(start));
            break;
        }
        out.emplace_back(all.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

} // namespace quilbex
