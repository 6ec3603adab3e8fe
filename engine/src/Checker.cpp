#include "engine/Engine.h"

#include "engine/Utf8.h"

#include "LoadSteps.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quilbex {

namespace {

// The input's characters as a multiset, worked out once per search. A candidate passes when it
// can be spelled from them, each of the input's characters used at most once: with shorter
// words off it must also be exactly as long as the input, which makes it a true anagram.
class Spelling
{
public:
    explicit Spelling(std::string_view word)
        : chars_(utf8::count(word))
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
        for (; k < c.size(); ++k) {
            if (--left_[bytes[k]] < 0) {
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
        for (std::size_t i = 0; i < c.size();) {
            if (++n > chars_)
                return false;
            std::size_t len;
            const char32_t cp = utf8::decode(c, i, &len);
            i += len;
            const auto at = std::find(codePoints_.begin(), codePoints_.end(), cp);
            if (at == codePoints_.end() || work_[at - codePoints_.begin()]-- == 0)
                return false;
        }
        return shorter || n == chars_;
    }

    std::size_t chars_;
    bool ascii_;
    std::array<int, 256> left_{};
    std::vector<char32_t> codePoints_;
    std::vector<int> counts_;
    std::vector<int> work_;
};

} // namespace

void Engine::Checker(const std::string& Word)
{
    Spelling spelling(Word);
    const auto lines = static_cast<std::int32_t>(strDictionary.size());
    // Words recorded by the last yield: a search that records many words yields on them too, so
    // the window keeps answering, Statistics ticked or not.
    std::size_t recordedAtYield = strFound.storedBytes();
    for (int i = 0; i < 26; ++i) {
        if (Word.find(static_cast<char>('a' + i)) == std::string::npos)
            continue;
        const std::int32_t first = std::max(lngLetterIndex[i], std::int32_t{0});
        const std::int32_t last = std::min(lngLetterIndex[i + 1], lines);
        for (lngCounter = first; lngCounter < last; ++lngCounter) {
            const std::string_view candidate = strDictionary[static_cast<std::size_t>(lngCounter)];
            if (spelling.spells(candidate, blnShort))
                FoundWord(candidate);
            if (!blnRunning)
                return;
            if (lngCounter % 10 == 0 && blnStats) {
                StatsUpdate();
                host_.yield();
                recordedAtYield = strFound.storedBytes();
                // Reset threw this run away: the candidates after it belong to no run. Ending
                // here also leaves the cleared counter as Reset set it.
                if (runDiscarded_ || closed_)
                    return;
            } else if (strFound.storedBytes() >= recordedAtYield + kYieldBytes) {
                host_.yield();
                recordedAtYield = strFound.storedBytes();
                if (runDiscarded_ || closed_)
                    return;
            }
        }
    }
}

} // namespace quilbex
