#pragma once

#include "engine/Utf8.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace quilbex {

// The input's characters as a multiset, worked out once per search. A candidate passes when it
// can be spelled from them, each of the input's characters used at most once: with shorter
// words off it must also be exactly as long as the input, which makes it a true anagram.
// Blanks, if any, are characters of the input besides word, each standing for any one of the
// letters "a" to "z".
class Spelling
{
public:
    explicit Spelling(std::string_view word, std::size_t blanks = 0)
        : chars_(utf8::count(word) + blanks)
        , blanks_(blanks)
        , ascii_(std::all_of(word.begin(), word.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    {
        if (ascii_) {
            for (char c : word)
                ++left_[static_cast<unsigned char>(c)];
            return;
        }
        for (std::size_t i = 0; i < word.size();) {
            std::size_t len;
            const char32_t cp = utf8::decode(word, i, &len);
            i += len;
            if (cp > 0x10FFFF)
                continue; // a byte that is not UTF-8 is never matched
            const auto at = std::find(codePoints_.begin(), codePoints_.end(), cp);
            if (at == codePoints_.end()) {
                codePoints_.push_back(cp);
                counts_.push_back(1);
            } else {
                ++counts_[at - codePoints_.begin()];
            }
        }
        work_.resize(counts_.size());
    }

    bool spells(std::string_view c, bool shorter) { return ascii_ ? spellsAscii(c, shorter) : spellsAny(c, shorter); }

private:
    // An ASCII input: a byte is a character, and a byte at or above 0x80 in the candidate finds
    // nothing to match, so byte lengths decide. The counts are taken down and put back, so no
    // candidate pays for a copy.
    bool spellsAscii(std::string_view c, bool shorter)
    {
        if (shorter ? c.size() > chars_ : c.size() != chars_)
            return false;
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.data());
        std::size_t k = 0;
        bool ok = true;
        std::size_t blanks = blanks_;
        for (; k < c.size(); ++k) {
            if (--left_[bytes[k]] < 0 && !(blanks > 0 && isBlankLetter(bytes[k]) && blanks-- > 0)) {
                ++k;
                ok = false;
                break;
            }
        }
        while (k > 0)
            ++left_[bytes[--k]];
        return ok;
    }

    bool spellsAny(std::string_view c, bool shorter)
    {
        if (c.size() > 4 * chars_ || (!shorter && c.size() < chars_))
            return false;
        std::copy(counts_.begin(), counts_.end(), work_.begin());
        std::size_t n = 0;
        std::size_t blanks = blanks_;
        for (std::size_t i = 0; i < c.size();) {
            if (++n > chars_)
                return false;
            std::size_t len;
            const char32_t cp = utf8::decode(c, i, &len);
            i += len;
            const auto at = std::find(codePoints_.begin(), codePoints_.end(), cp);
            if (at != codePoints_.end() && work_[at - codePoints_.begin()] > 0)
                --work_[at - codePoints_.begin()];
            else if (blanks > 0 && isBlankLetter(cp))
                --blanks;
            else
                return false;
        }
        return shorter || n == chars_;
    }

    static bool isBlankLetter(char32_t c) { return c >= 'a' && c <= 'z'; }

    std::size_t chars_;
    std::size_t blanks_;
    bool ascii_;
    std::array<int, 256> left_{};
    std::vector<char32_t> codePoints_;
    std::vector<int> counts_;
    std::vector<int> work_;
};

} // namespace quilbex
