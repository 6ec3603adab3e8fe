/*
 * Checks writePhrases and countPhrases, which build phrases of dictionary words from a text's
 * letters, against model::phrases from PhraseModel.h. Each case builds a List, whose dictionary is
 * grouped by first letter, passes its index count and the query's options to the writer, and
 * compares the sink's lines, sorted by model::sortedPhrases, with the model's sorted list.
 * countPhrases gets a sink of its own and must return the same count while writing nothing. Other
 * tests cover where the contains word goes, the limit, a sink that stops the search, and texts of
 * many letters.
 */
#include "PhraseModel.h"

#include "engine/Phrases.h"

#include <gtest/gtest.h>

#include <random>

using quilbex::Dictionary;
using quilbex::PhraseOptions;
using quilbex::StringSink;

namespace {

struct List
{
    // groupByFirstLetter fills the 27-entry index and must succeed before the writers read the
    // list.
    explicit List(const std::vector<std::string>& lines)
    {
        for (const auto& line : lines)
            dict.addLine(line);
        EXPECT_TRUE(dict.groupByFirstLetter(index));
    }
    // The last of the 27 index entries, read as a count, is what the writers take after the
    // dictionary.
    std::size_t letterLines() const { return static_cast<std::size_t>(index[26]); }
    Dictionary dict;
    std::array<std::int32_t, 27> index{};
};

// Copies the four fields the writers read, so writer and model get the same maxWords, minLength,
// contains and limit.
PhraseOptions optionsOf(const model::PhraseQuery& q)
{
    PhraseOptions o;
    o.maxWords = q.maxWords;
    o.minLength = q.minLength;
    o.contains = q.contains;
    o.limit = q.limit;
    return o;
}

// Builds a query with the defaults most rows use: maxWords 0, minLength 1 and no contains word;
// limit keeps PhraseQuery's own default.
model::PhraseQuery q(std::string text, std::size_t maxWords = 0, std::size_t minLength = 1, std::string contains = {})
{
    model::PhraseQuery query;
    query.text = std::move(text);
    query.maxWords = maxWords;
    query.minLength = minLength;
    query.contains = std::move(contains);
    return query;
}

struct Row
{
    const char* name;
    std::vector<std::string> list;
    model::PhraseQuery query;
};

const std::string e = "\xC3\xA9"; // é
const std::string sz = "\xC3\x9F"; // ß

const std::vector<Row>& rows()
{
    // Built once on first use; each row's list feeds both the dictionary and the model, so the two
    // see the same words.
    static const std::vector<Row> table = {
        {"repeated letters", {"a", "aa", "b", "ab", "ba", "aab", "bb"}, q("aab")},
        {"a word more than once", {"go", "og", "gogo", "g", "o"}, q("gogo")},
        {"case, spaces and punctuation in the text", {"tea", "eat", "at", "e", "t", "a"}, q("T-e, A!")},
        {"no phrase", {"xyz", "abc"}, q("tea")},
        {"one blank", {"tea", "eat", "at", "ta", "e", "t", "a", "ten", "net", "zoo"}, q("t?a")},
        {"two blanks", {"to", "ot", "too", "a", "an", "no", "on", "ant"}, q("??o")},
        {"only blanks", {"a", "b", "ab", "xy"}, q("??")},
        {"contains",
         {"paul", "martin", "tarpaulin", "m", "mart", "in", "lap", "ut", "a"},
         q("paul martin", 0, 1, "paul")},
        {"contains the whole text", {"tea", "eat"}, q("tea", 0, 1, "eat")},
        {"contains not in the text", {"tea", "eat"}, q("tea", 0, 1, "zed")},
        {"contains with a blank", {"tea", "at", "ta", "e"}, q("?ea", 0, 1, "et")},
        {"contains only from blanks", {"tea", "at", "ta", "e"}, q("??", 0, 1, "dd")},
        {"min length", {"a", "ab", "abc", "b", "c", "bc", "ca"}, q("abcabc", 0, 2)},
        {"max words", {"a", "b", "ab", "ba", "c", "abc", "bc"}, q("aabbcc", 2)},
        {"max words with contains", {"a", "b", "ab", "c", "abc", "bc"}, q("aabbcc", 2, 1, "ab")},
        {"max words one, contains", {"a", "b", "ab"}, q("ab", 1, 1, "ab")},
        {"multi-byte letters",
         {"caf" + e, e + "t" + e, "t" + e, "te", "et", "ca", "f", "fe", "stra" + sz + "e"},
         q("t" + e + "fac")},
        {"capitals, punctuation and duplicates in the list",
         {"don't", "dont", "don't", "nod", "t", "Don", "ton", "d", "on"},
         q("don t")},
        {"a word of the list's letters only once", {"ab", "ab", "ba", "a", "b"}, q("abab")},
    };
    return table;
}

} // namespace

TEST(Phrases, MatchTheModel)
{
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        const List list(row.list);
        StringSink sink;
        const auto written =
            quilbex::writePhrases(list.dict, list.letterLines(), row.query.text, optionsOf(row.query), sink);
        // The model's list comes sorted, so comparing it whole with the sorted lines checks that
        // each phrase is written once and no other is.
        const auto expected = model::phrases(row.list, row.query);
        EXPECT_EQ(model::sortedPhrases(sink.text), expected);
        EXPECT_EQ(written.lines, expected.size());
        EXPECT_EQ(sink.lines, static_cast<std::int64_t>(expected.size()));
        EXPECT_FALSE(written.stopped);
        // Every line written ends in LF, the last one too.
        EXPECT_TRUE(sink.text.empty() || sink.text.back() == '\n');
        // countPhrases is handed a sink but must leave it empty while returning the same count.
        StringSink none;
        EXPECT_EQ(
            quilbex::countPhrases(list.dict, list.letterLines(), row.query.text, optionsOf(row.query), none).lines,
            expected.size());
        EXPECT_TRUE(none.text.empty());
    }
}

TEST(Phrases, ContainedWordComesFirst)
{
    const List list({"paul", "martin", "m", "tarpaulin", "in", "mart"});
    StringSink sink;
    PhraseOptions options;
    options.contains = "Mart";
    quilbex::writePhrases(list.dict, list.letterLines(), "paul martin", options, sink);
    ASSERT_FALSE(sink.text.empty());
    for (const auto& line : model::sortedPhrases(sink.text))
        SCOPED_TRACE(line);
    // Walks from one line start to the next; each line ends in LF, so the last find lands on the
    // final byte and start reaches the end. Each line must open with the contains word as given,
    // capital and all, then a space.
    std::size_t start = 0;
    while (start < sink.text.size()) {
        EXPECT_EQ(sink.text.compare(start, 5, "Mart "), 0) << sink.text.substr(start);
        start = sink.text.find('\n', start) + 1;
    }
}

TEST(Phrases, LimitStopsAfterThatManyDistinctPhrases)
{
    const std::vector<std::string> words{"a", "b", "c", "ab", "bc", "ca", "abc", "cab"};
    const model::PhraseQuery query = q("aabbcc");
    const auto all = model::phrases(words, query);
    ASSERT_GT(all.size(), 10u);
    const List list(words);
    // Limits below, at and above the number of phrases, so the writer stops early, stops just at
    // the end, or never stops.
    for (std::uint64_t limit : {std::uint64_t{1}, std::uint64_t{7}, all.size() - 1, all.size(), all.size() + 1}) {
        SCOPED_TRACE(limit);
        PhraseOptions options;
        options.limit = limit;
        StringSink sink;
        const auto written = quilbex::writePhrases(list.dict, list.letterLines(), query.text, options, sink);
        const auto got = model::sortedPhrases(sink.text);
        EXPECT_EQ(got.size(), std::min<std::uint64_t>(limit, all.size()));
        EXPECT_EQ(written.lines, got.size());
        // Sorted with no equal neighbours means every phrase is distinct, and std::includes on two
        // sorted lists shows each is one the model finds.
        EXPECT_TRUE(std::adjacent_find(got.begin(), got.end()) == got.end());
        EXPECT_TRUE(std::includes(all.begin(), all.end(), got.begin(), got.end()));
        StringSink none;
        EXPECT_EQ(quilbex::countPhrases(list.dict, list.letterLines(), query.text, options, none).lines, got.size());
    }
}

// Random small lists and texts over a few letters, where repeats, shared classes and dead ends
// are common.
TEST(Phrases, RandomListsMatchTheModel)
{
    // A fixed seed makes all 300 rounds the same on every run.
    std::mt19937 random(20261213);
    // "a" appears twice to come up more often, "E" tests case, and "?" is a blank.
    const std::string alphabet = "aabcdeE?";
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> words;
        // 3 to 14 words of 1 to 4 letters from a to e, so repeated words and shared letters are
        // common.
        const int n = 3 + static_cast<int>(random() % 12);
        for (int i = 0; i < n; ++i) {
            std::string w(1, "abcde"[random() % 5]);
            const int len = static_cast<int>(random() % 4);
            for (int k = 0; k < len; ++k)
                w += "abcde"[random() % 5];
            words.push_back(w);
        }
        model::PhraseQuery query;
        const int len = 1 + static_cast<int>(random() % 7);
        for (int k = 0; k < len; ++k)
            query.text += alphabet[random() % alphabet.size()];
        // About a third of rounds cap the words at 1 to 3, a quarter set the minimum length to 1
        // to 3, and a fifth require one of the list's words.
        if (random() % 3 == 0)
            query.maxWords = 1 + random() % 3;
        if (random() % 4 == 0)
            query.minLength = 1 + random() % 3;
        if (random() % 5 == 0)
            query.contains = words[random() % words.size()];
        SCOPED_TRACE("text " + query.text + " contains " + query.contains);
        const List list(words);
        StringSink sink;
        quilbex::writePhrases(list.dict, list.letterLines(), query.text, optionsOf(query), sink);
        ASSERT_EQ(model::sortedPhrases(sink.text), model::phrases(words, query));
    }
}

// A sink that asks to stop after its first block: the search ends there, the block holding
// whole lines.
TEST(Phrases, StopsWhenTheSinkSaysSo)
{
    class StopAfterOne : public quilbex::TextSink
    {
    public:
        // Hands out the same buffer each time, kMinimumRoom bytes long.
        std::span<char> block() override { return {buffer, sizeof buffer}; }
        // Records the block's bytes and lines; any non-empty block returns false, which asks the
        // search to stop.
        bool take(std::size_t bytes, std::int64_t lines) override
        {
            text.append(buffer, bytes);
            taken += lines;
            return bytes == 0; // asked now and then while nothing is written: go on
        }
        char buffer[kMinimumRoom];
        std::string text;
        std::int64_t taken = 0;
    } sink;
    std::vector<std::string> words;
    // Every letter a to h and every pair of them, against a text with each letter twice, give
    // enough phrases that the block fills before the search ends.
    for (char a = 'a'; a <= 'h'; ++a) {
        words.push_back(std::string(1, a));
        for (char b = 'a'; b <= 'h'; ++b)
            words.push_back(std::string{a, b});
    }
    const List list(words);
    const auto result = quilbex::writePhrases(list.dict, list.letterLines(), "abcdefghabcdefgh", {}, sink);
    EXPECT_TRUE(result.stopped);
    ASSERT_FALSE(sink.text.empty());
    EXPECT_EQ(sink.text.back(), '\n');
    EXPECT_LE(sink.text.size(), sizeof sink.buffer);
    // The lines reported to take must match the LFs actually written.
    EXPECT_EQ(std::count(sink.text.begin(), sink.text.end(), '\n'), sink.taken);
}

TEST(Phrases, LongTextsHaveNoLetterCeiling)
{
    // 200 letters: far more than fit one 64-bit word of counts.
    std::string text;
    // Eight copies of the 25 letters a to y.
    for (int i = 0; i < 8; ++i)
        text += "abcdefghijklmnopqrstuvwxy";
    const List list({"abcdefghijklmnopqrstuvwxy", "abcde", "fghijklmnopqrstuvwxy"});
    StringSink sink;
    PhraseOptions options;
    options.limit = 3;
    // With limit 3 the writer stops after three phrases; each, spaces dropped and letters sorted,
    // must hold exactly the text's letters.
    const auto result = quilbex::writePhrases(list.dict, list.letterLines(), text, options, sink);
    EXPECT_EQ(result.lines, 3u);
    for (const auto& line : model::sortedPhrases(sink.text)) {
        std::string letters;
        for (char c : line)
            if (c != ' ')
                letters += c;
        std::sort(letters.begin(), letters.end());
        std::string want = text;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(letters, want);
    }
    StringSink none;
    // Phrases of k whole alphabets and 8 - k split ones: every k from 0 to 8.
    EXPECT_EQ(quilbex::countPhrases(list.dict, list.letterLines(), text, {}, none).lines, 9u);
}
