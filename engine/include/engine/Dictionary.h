#pragma once

#include "engine/ReservedMemory.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace quilbex {

// A loaded word list: the bytes of all lines in one buffer, and where each line lies in it.
// Grouping the lines by first letter moves only the line records, never the bytes.
class Dictionary
{
public:
    // Where a line lies in the text: 8 bytes a line, which limits the text to 4 GiB.
    struct Line
    {
        std::uint32_t begin;
        std::uint32_t length;
    };
    // The most text a list may hold: every offset and length fits in 32 bits.
    static constexpr std::size_t kMaxTextBytes = 0xFFFF'FFFF;

    Dictionary() = default;
    Dictionary(Dictionary&& other) noexcept;
    Dictionary& operator=(Dictionary&& other) noexcept;

    std::size_t size() const { return lineCount_; }
    bool empty() const { return lineCount_ == 0; }
    std::string_view operator[](std::size_t i) const
    {
        const Line line = lines()[i];
        return std::string_view(text_.data() + line.begin, line.length);
    }
    // Drops every line and gives the memory back.
    void clear();
    // Drops every line and gives back at most about that much memory, so that freeing a list of
    // gigabytes can be spread out; true once all of it is back.
    bool releaseSome(std::size_t bytes);

    // The memory the list holds for its text and its line records.
    std::size_t bytesHeld() const { return text_.committed() + lines_.committed(); }

    // Building by hand: lines are added in the order they should be kept; an empty line is
    // not a word and is left out. False, with nothing added, when memory runs out or the line
    // holds a CR or LF.
    bool addLine(std::string_view line);

    // Orders the lines by first letter, "a" to "z", keeping the order within a letter; lines
    // that begin with anything else go after the "z" lines. Fills index with where each
    // letter's lines begin; index[26] is the end of the "z" lines. A letter that begins no
    // line gets an empty range. False, with nothing changed, when memory runs out.
    //
    // A list out of letter order is regrouped by counting, in steps, needing no memory beyond
    // the list's own (other lines among letters in order take at most a few MiB): between steps it calls
    // goOn, which may let the window run; when goOn answers false the list is cut to the lines
    // (in file order) already placed, a first part of the list, and grouping ends there.
    bool groupByFirstLetter(std::array<std::int32_t, 27>& index, const std::function<bool()>& goOn = {});

    // The bucket a line falls in: 0 to 25 for "a" to "z", 26 for anything else.
    static int bucketOf(std::string_view line)
    {
        const unsigned k = static_cast<unsigned char>(line[0]) - unsigned{'a'};
        return k < 26 ? static_cast<int>(k) : 26;
    }

private:
    friend class WordListReader;

    const Line* lines() const { return reinterpret_cast<const Line*>(lines_.data()); }
    Line* lines() { return reinterpret_cast<Line*>(lines_.data()); }
    bool reserveFor(std::size_t textBytes); // address space for a list of at most that much text
    void trimToFit();

    ReservedMemory text_;
    std::size_t textUsed_ = 0;
    ReservedMemory lines_;
    std::size_t lineCount_ = 0;
    std::array<std::size_t, 27> bucketCounts_{};
    // How far the lines already stand grouped, so that grouping moves as little as it can: the
    // letter lines in letter order need only the other lines moved behind them.
    static constexpr std::size_t kNone = ~std::size_t{0};
    int lastLetter_ = 0;
    bool lettersInOrder_ = true;
    std::size_t firstOther_ = kNone; // the position of the first line that begins with no letter
    void noteBucket(int bucket)
    {
        ++bucketCounts_[bucket];
        if (bucket < 26) {
            lettersInOrder_ = lettersInOrder_ && bucket >= lastLetter_;
            lastLetter_ = bucket;
        } else if (firstOther_ == kNone) {
            firstOther_ = lineCount_ - 1;
        }
    }
    bool sortLines(std::array<std::size_t, 27>& start, const std::function<bool()>& goOn);
    bool moveOthersLast(std::array<std::size_t, 27>& start, const std::function<bool()>& goOn);
    void keepFirst(std::size_t lines, std::uint32_t textEnd);
};

} // namespace quilbex
