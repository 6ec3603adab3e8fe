#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quilbex {

// The words recorded in a run, kept as the very text Save Output writes: the words in order,
// CR LF between them, none after the last. Millions of words cost their bytes and nothing more.
class FoundList
{
public:
    void reserveBytes(std::size_t bytes) { text_.reserve(bytes); }
    // Drops every word and gives the memory back.
    void discard();

    void add(std::string_view word)
    {
        if (count_ > 0)
            text_.append("\r\n", 2);
        text_.append(word.data(), word.size());
        ++count_;
    }

    // The same, for a word whose two preceding bytes are CR LF: one copy instead of two.
    void addAfterLineBreak(const char* word, std::size_t length)
    {
        if (count_ > 0)
            text_.append(word - 2, length + 2);
        else
            text_.append(word, length);
        ++count_;
    }

    std::int64_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const std::string& text() const { return text_; }
    std::size_t allocatedBytes() const { return text_.capacity(); }

    // The words one by one; for checks, not for the hot path.
    std::vector<std::string> words() const;

private:
    std::string text_;
    std::int64_t count_ = 0;
};

} // namespace quilbex
