#pragma once

#include "engine/FoundText.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quilbex {

// The words recorded in a run. An arrangement run stores none: its words follow from its
// characters, Allow Shorter Words and how many were recorded, and are made again when read. A
// dictionary run stores its words as the very text Save Output writes, CR LF between them.
class FoundList
{
public:
    // From here on the words are the arrangements of characters after prefix, in the search's
    // order, and are counted, not stored.
    void beginArrangements(std::string_view prefix, std::string_view characters, bool shorter);
    // Drops every word and gives the memory back; words added next are stored.
    void discard();

    void add(std::string_view word)
    {
        if (!generated_)
            store(word);
        ++count_;
    }

    // Whether words are counted rather than stored (an arrangement run).
    bool generated() const { return generated_; }
    // Counts n more arrangements; only while generated().
    void addArrangements(std::int64_t n) { count_ += n; }

    std::int64_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Memory the list holds for its words, and the bytes of their text (CR LF between them).
    std::size_t allocatedBytes() const { return text_.allocatedBytes(); }
    std::size_t storedBytes() const { return text_.size(); }

    // The words as they stand now, frozen; later changes to the list do not reach it.
    FoundWords snapshot() const;
    // The words joined by CR LF, and one by one; for checks and small lists.
    std::string text() const;
    std::vector<std::string> words() const;

private:
    void store(std::string_view word);

    bool generated_ = false;
    std::string prefix_;
    std::string characters_;
    bool shorter_ = false;
    std::int64_t count_ = 0;
    StoredText text_;
};

} // namespace quilbex
