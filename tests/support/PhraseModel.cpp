/*
 * Brute-force reference versions of the phrase and spelling searches, built on a small UTF-8
 * decoder that turns text into code points. phrases() gathers candidate words with their letter
 * counts into a Search. It first takes any "contains" word's letters out of the text, then
 * Search::run recursively tries every multiset of words against the letters left. spelledWords()
 * walks the list once per first letter, matching each line's code points against the given
 * letters. sortedWords() and sortedPhrases() put output in the same canonical order, so results
 * can be compared line for line.
 */
#include "PhraseModel.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace model {

namespace {

// Code points of s (valid UTF-8 assumed; a stray byte counts as itself plus 0x110000).
std::vector<char32_t> codePoints(std::string_view s)
{
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the number of continuation bytes: 0xF0 and up takes 3, 0xE0 takes 2,
        // 0xC0 takes 1, ASCII takes none.
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        if (b >= 0x80 && b < 0xC0)
            extra = -1;
        // A lone continuation byte, or a lead byte whose sequence runs past the end, becomes
        // 0x110000 plus the byte. That value is above every real code point. For ASCII (extra 0)
        // the test can never be true.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0x110000 + b);
            ++i;
            continue;
        }
        // For "é" (C3 A9): extra is 1, so the mask is 0x1F and c starts at 0x03. The loop then
        // gives (0x03 << 6) | 0x29 = 0xE9.
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            c = (c << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

using Letters = std::map<char32_t, int>;

// The letters a phrase counts; '?' as a blank only when blanks.
Letters lettersOf(std::string_view s, bool blanks, int* blankCount)
{
    Letters letters;
    for (char32_t c : codePoints(s)) {
        // Only ASCII capitals are folded. Digits, spaces and punctuation are skipped, while every
        // code point from 0x80 up counts as a letter, stray bytes included.
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        if (c == '?' && blanks)
            ++*blankCount;
        else if ((c >= 'a' && c <= 'z') || c >= 0x80)
            ++letters[c];
    }
    return letters;
}

// words and letters run in parallel by index. chosen holds the indices on the current path, and
// found collects each finished phrase.
struct Search
{
    std::vector<std::string> words;
    std::vector<Letters> letters;
    std::size_t maxWords;
    std::vector<std::string> found;
    std::vector<std::size_t> chosen;
    std::string contains;

    // Takes word's letters from left, using blanks for "a" to "z" it lacks.
    static bool take(Letters& left, int& blanks, const Letters& word)
    {
        // take changes left and blanks as it goes, even when it fails partway. run hands it a
        // copy, and phrases() discards both on failure.
        for (const auto& [c, n] : word) {
            const int have = left.count(c) ? left[c] : 0;
            const int short_ = n - std::min(have, n);
            if (short_ > 0 && !(c >= 'a' && c <= 'z' && blanks >= short_))
                return false;
            blanks -= short_;
            // This can leave entries at zero in the map, so "used up" means every count is 0, not
            // an empty map.
            left[c] = have - std::min(have, n);
        }
        return true;
    }

    void run(const Letters& left, int blanks, std::size_t from)
    {
        const bool empty = std::all_of(left.begin(), left.end(), [](const auto& p) { return p.second == 0; });
        // A phrase needs at least one word or a "contains" word; an empty text with no words
        // records nothing.
        if (empty && blanks == 0 && (!chosen.empty() || !contains.empty())) {
            std::vector<std::string> phrase;
            if (!contains.empty())
                phrase.push_back(contains);
            for (std::size_t i : chosen)
                phrase.push_back(words[i]);
            std::sort(phrase.begin(), phrase.end());
            std::string line;
            for (const auto& w : phrase)
                line += (line.empty() ? "" : " ") + w;
            found.push_back(line);
            return;
        }
        if (maxWords != 0 && chosen.size() >= maxWords)
            return;
        for (std::size_t i = from; i < words.size(); ++i) {
            Letters next = left;
            int nextBlanks = blanks;
            if (!take(next, nextBlanks, letters[i]))
                continue;
            chosen.push_back(i);
            // Recursing from i rather than i + 1 lets a word repeat. Each multiset is still
            // reached once, in nondecreasing index order; for example, text "aa" with word "a"
            // gives "a a".
            run(next, nextBlanks, i);
            chosen.pop_back();
        }
    }
};

} // namespace

std::vector<std::string> phrases(const std::vector<std::string>& list, const PhraseQuery& query)
{
    Search search;
    std::set<std::string> seen;
    for (const auto& line : list) {
        // Only lines starting with "a" to "z" are kept, each distinct line once.
        if (line.empty() || line[0] < 'a' || line[0] > 'z' || !seen.insert(line).second)
            continue;
        int none = 0;
        Letters l = lettersOf(line, false, &none);
        int count = 0;
        for (const auto& p : l)
            count += p.second;
        // minLength counts letters as lettersOf counts them, not bytes.
        if (static_cast<std::size_t>(count) < query.minLength)
            continue;
        search.words.push_back(line);
        search.letters.push_back(l);
    }
    int blanks = 0;
    Letters left = lettersOf(query.text, true, &blanks);
    search.maxWords = query.maxWords;
    if (!query.contains.empty()) {
        int none = 0;
        if (!Search::take(left, blanks, lettersOf(query.contains, false, &none)))
            return {};
        search.contains = query.contains;
        // The "contains" word fills one of the maxWords places.
        if (query.maxWords != 0) {
            if (query.maxWords == 1) {
                search.maxWords = 0;
                // Only the word itself, if it is the whole text.
                const bool empty =
                    std::all_of(left.begin(), left.end(), [](const auto& p) { return p.second == 0; }) && blanks == 0;
                // With a one-word limit no other word fits, so the only answer is the contained
                // word itself, and only when it used every letter and blank.
                return empty ? std::vector<std::string>{sortedWords(query.contains)} : std::vector<std::string>{};
            }
            search.maxWords = query.maxWords - 1;
        }
    }
    search.run(left, blanks, 0);
    std::sort(search.found.begin(), search.found.end());
    return search.found;
}

std::string sortedWords(std::string_view line)
{
    std::istringstream in{std::string(line)};
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    std::sort(words.begin(), words.end());
    std::string out;
    for (const auto& w : words)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

std::vector<std::string> sortedPhrases(std::string_view text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    // A final LF ends the loop, so "b a\nc\n" gives {"a b", "c"} with no empty last line. An empty
    // line in the middle still gives "".
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        out.push_back(sortedWords(text.substr(start, stop - start)));
        start = stop + 1;
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> spelledWords(const std::vector<std::string>& list, std::string_view letters, bool shorter,
                                      bool blanks)
{
    std::map<char32_t, int> have;
    int blankCount = 0;
    // Unlike lettersOf, nothing is folded or skipped here: every code point of letters must be
    // matched.
    for (char32_t c : codePoints(letters)) {
        if (c == '?' && blanks)
            ++blankCount;
        else
            ++have[c];
    }
    std::size_t total = 0;
    for (const auto& p : have)
        total += static_cast<std::size_t>(p.second);
    total += static_cast<std::size_t>(blankCount);
    std::vector<std::string> out;
    for (char first = 'a'; first <= 'z'; ++first) {
        // A first letter missing from letters cannot start a match unless a blank could stand for
        // it.
        if (blankCount == 0 && letters.find(first) == std::string_view::npos)
            continue;
        for (const auto& line : list) {
            if (line.empty() || line[0] != first)
                continue;
            const std::vector<char32_t> cps = codePoints(line);
            // total counts blanks too. With shorter, a line may use fewer code points than that;
            // without it, exactly all of them.
            if (shorter ? cps.size() > total : cps.size() != total)
                continue;
            std::map<char32_t, int> left = have;
            int b = blankCount;
            bool ok = true;
            for (char32_t c : cps) {
                if (left[c] > 0)
                    --left[c];
                else if (c >= 'a' && c <= 'z' && b > 0)
                    --b;
                else
                    ok = false;
            }
            if (ok)
                out.push_back(line);
        }
    }
    return out;
}

} // namespace model
