/*
 * Checks the engine's spell check, which records the dictionary words made from the input's
 * characters, against fixed lists and expected results. Each case writes a list to a scratch file,
 * loads it into a fresh Engine on a TestHost, and runs the search through spellCheck, which ticks
 * Spell Check and starts the engine. The later tests hook the host's yield callback: to press Stop
 * or Reset during a search, to record the counter and percentage at each yield, or to measure how
 * many bytes are recorded between two yields.
 */
#include "TestHost.h"
#include "WordListFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

using quilbex::CheckState;
using quilbex::Engine;

namespace {

// Sets the input and options, runs the search inside Start and returns the words it recorded.
std::vector<std::string> spellCheck(Engine& engine, const std::string& input, bool shorter)
{
    engine.txtInput.Text = input;
    engine.chkSpell.Value = CheckState::Checked;
    engine.chkShort.Value = shorter ? CheckState::Checked : CheckState::Unchecked;
    engine.Start();
    return engine.strFound.words();
}

// A list with a word for every letter that matches none of the inputs below, the given words
// placed in their letter groups in the order given.
std::vector<std::string> everyLetter(const std::vector<std::string>& words)
{
    // A filler word such as "axq" gives every letter a group. No input here holds both x and q, so
    // fillers never match. stable_sort on the first byte alone keeps the given words in order
    // within their letter, after the filler.
    std::vector<std::string> lines;
    for (char c = 'a'; c <= 'z'; ++c)
        lines.push_back(std::string(1, c) + "xq");
    lines.insert(lines.end(), words.begin(), words.end());
    std::stable_sort(lines.begin(), lines.end(),
                     [](const std::string& a, const std::string& b) { return a[0] < b[0]; });
    return lines;
}

} // namespace

TEST(SpellCheck, FindsTheWordsTheInputSpells)
{
    struct Row
    {
        const char* name;
        std::vector<std::string> list;
        std::string input;
        bool shorter;
        std::vector<std::string> found;
    };
    const std::string e = "\xC3\xA9"; // é
    const std::vector<std::string> accents{"h" + e + "t", "het", "th" + e, "t" + e, "the", e + "t" + e};
    // Expected words follow the letter groups, then file order. For "tea" the list becomes axq,
    // ate, exq, eat, eta, txq, tae, tea, tee, which gives ate, eat, eta, tae, tea; tee drops out
    // for its second e. Only the groups for the letters a to z that the input holds are searched,
    // so for "Tea" the words starting with T are never reached. Nine matches exceed the 3! = 6
    // arrangements of "tea", so the count of recorded words is not capped at that number.
    const Row rows[] = {
        {"tea, same length",
         everyLetter({"ate", "eat", "eta", "tae", "tea", "tee"}),
         "tea",
         false,
         {"ate", "eat", "eta", "tae", "tea"}},
        {"tea, shorter words",
         everyLetter({"at", "ate", "eat", "et", "eta", "ta", "tae", "tea", "tee"}),
         "tea",
         true,
         {"at", "ate", "eat", "et", "eta", "ta", "tae", "tea"}},
        {"aab, same length: each letter used once",
         everyLetter({"aab", "abb", "aba", "ab", "baa", "bba"}),
         "aab",
         false,
         {"aab", "aba", "baa"}},
        {"aab, shorter words",
         everyLetter({"aab", "abb", "aba", "ab", "baa", "bba"}),
         "aab",
         true,
         {"aab", "aba", "ab", "baa"}},
        {"Tea: a capital matches only a capital",
         everyLetter({"ate", "aeT", "eaT", "eTa", "tea", "Tea"}),
         "Tea",
         false,
         {"aeT", "eaT", "eTa"}},
        {"Tea over a lowercase list", everyLetter({"ate", "eat", "tea"}), "Tea", false, {}},
        {"the last line", everyLetter({"zoo"}), "ozo", false, {"zoo"}},
        {"repeated words, more than the potential count",
         {"tea", "tea", "tea", "tea", "tea", "tea", "tea", "ate", "tea"},
         "tea",
         false,
         {"ate", "tea", "tea", "tea", "tea", "tea", "tea", "tea", "tea"}},
        {"missing letters", {"bad", "dab", "dub"}, "abd", false, {"bad", "dab"}},
        {"unsorted list", {"tea", "ate", "zzz", "eat", "ab", "eta"}, "tea", false, {"ate", "eat", "eta", "tea"}},
        {"accents, same length", accents, "th" + e, false, {"h" + e + "t", "th" + e}},
        {"accents, shorter words", accents, "th" + e, true, {"h" + e + "t", "th" + e, "t" + e}},
        {"a word starting with an accent is never searched", {e + "t" + e, "tee"}, e + "t" + e, true, {}},
        {"bytes that are not UTF-8 never match",
         {"t\xFF"
          "e",
          "te\xFF", "\xFFte", "tea"},
         "tea",
         true,
         {"tea"}},
        {"an input byte that is not UTF-8 never matches", {"te\xFF", "et"}, "te\xFF", true, {"et"}},
        {"no letter of the input begins a line", {"bcd", "dcb"}, "xyz", true, {}},
    };
    ScratchDir dir;
    // A fresh engine for each row keeps lists and results from carrying over. In the row of bytes
    // that are not UTF-8, "t\xFF" and "e" are separate literals because \xFFe would be read as one
    // hex escape that swallows the e.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestHost host;
        Engine engine(host);
        ASSERT_TRUE(loadFile(engine, dir.writeLines("list.txt", row.list)).ok());
        EXPECT_EQ(spellCheck(engine, row.input, row.shorter), row.found);
        // The count must agree with the words returned.
        EXPECT_EQ(engine.lngFound, static_cast<std::int32_t>(row.found.size()));
    }
}

TEST(SpellCheck, NothingLoadedFindsNothing)
{
    TestHost host;
    Engine engine(host);
    // With no list loaded the search still runs, and it ends with nothing recorded, a count of
    // zero and an empty output box.
    EXPECT_TRUE(spellCheck(engine, "tea", true).empty());
    EXPECT_EQ(engine.lngFound, 0);
    EXPECT_EQ(engine.txtOutput.Text.get(), "");
}

// Stop: the candidate after the yield is still tested and recorded, then the search ends.
// Reset: the run is thrown away and nothing more is recorded anywhere.
TEST(SpellCheck, StopAndResetDuringAYield)
{
    // Thirty lines that all begin with a and all fit in tea when shorter words are allowed, then
    // tea: positions 0 to 29 form the a group and 30 the t group.
    std::vector<std::string> lines;
    const char* passing[] = {"a", "at", "ate", "ae"};
    for (int i = 0; i < 30; ++i)
        lines.push_back(passing[i % 4]);
    lines.push_back("tea");

    struct Row
    {
        const char* name;
        void (Engine::*press)();
        std::vector<std::string> found;
    };
    // The press at position 10 still lets position 11 be recorded, so Stop keeps the first 12
    // lines; Reset keeps none.
    const Row rows[] = {
        {"Stop", &Engine::btnStopClick, std::vector<std::string>(lines.begin(), lines.begin() + 12)},
        {"Reset", &Engine::btnResetClick, {}},
    };
    ScratchDir dir;
    const std::string file = dir.writeLines("list.txt", lines);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestHost host;
        Engine engine(host);
        ASSERT_TRUE(loadFile(engine, file).ok());
        // The count is reset after loading, so n counts only the yields of the search, which come
        // at every tenth position: 0, then 10.
        host.yields = 0;
        host.onYield = [&](int n) {
            if (n == 2) // at position 10
                (engine.*row.press)();
        };
        EXPECT_EQ(spellCheck(engine, "tea", true), row.found);
        // No further yield follows the press, since the search ends at the next candidate.
        EXPECT_EQ(host.yields, 2);
        EXPECT_EQ(engine.lngFound, static_cast<std::int32_t>(row.found.size()));
        // Neither ending reaches 100%, and both enable the load button and the Spell Check box
        // again.
        EXPECT_NE(engine.lblComplete.Caption.get(), "100%");
        if (row.found.empty()) {
            EXPECT_EQ(engine.txtOutput.Text.get(), "");
        }
        EXPECT_TRUE(engine.btnLoadDict.Enabled);
        EXPECT_TRUE(engine.chkSpell.Enabled);
    }
}

TEST(SpellCheck, StatisticsFollowThePosition)
{
    const int perLetter = 20;
    // The expectations below take these lines as 20 per letter, in order from a to z.
    const auto lines = groupedWords(26 * perLetter);
    const std::string input = "tea";
    ScratchDir dir;
    const std::string file = dir.writeLines("list.txt", lines);

    for (const bool stats : {true, false}) {
        SCOPED_TRACE(stats ? "statistics on" : "statistics off");
        TestHost host;
        Engine engine(host);
        ASSERT_TRUE(loadFile(engine, file).ok());
        engine.chkStats.Value = stats ? CheckState::Checked : CheckState::Unchecked;
        host.yields = 0;
        std::vector<std::pair<std::int32_t, std::string>> seen;
        // Each yield records the position the search is at and the percentage shown.
        host.onYield = [&](int) { seen.emplace_back(engine.lngCounter, engine.lblComplete.Caption.get()); };
        spellCheck(engine, input, true);

        // Every tenth position within the ranges of a, e and t, in letter order.
        std::vector<std::pair<std::int32_t, std::string>> expected;
        // With 520 lines, positions 0 to 19 are a, 80 to 99 are e and 380 to 399 are t, so the
        // yields come at 0, 10, 80, 90, 380 and 390. The percentage is the position times 100 over
        // 520, rounded down: 90 shows 17% (9000 / 520 = 17.3).
        if (stats) {
            for (const char letter : {'a', 'e', 't'}) {
                const int first = (letter - 'a') * perLetter;
                for (int p = first; p < first + perLetter; ++p)
                    if (p % 10 == 0)
                        expected.emplace_back(p, std::to_string(p * 100 / static_cast<int>(lines.size())) + "%");
            }
        }
        EXPECT_EQ(seen, expected);
        // Without Statistics no yield happens here and the label stays at 0%; with Statistics the
        // end sets it to 100%.
        EXPECT_EQ(engine.lblComplete.Caption.get(), stats ? "100%" : "0%");
    }
}

TEST(SpellCheck, TheSystemWordList)
{
    const std::string file = "/usr/share/dict/american-english";
    // Skipped unless the system word list can be read; the counts below are fixed for the list
    // expected there.
    if (::access(file.c_str(), R_OK) != 0)
        GTEST_SKIP() << file << " is not installed";
    TestHost host;
    Engine engine(host);
    ASSERT_TRUE(loadFile(engine, file).ok());
    EXPECT_EQ(engine.lngDictWords, 104334);
    EXPECT_EQ(engine.lblNumDictWords.Caption.get(), "104334");
    // Same length only: just four words in the list use exactly t, e and a.
    EXPECT_EQ(spellCheck(engine, "tea", false), (std::vector<std::string>{"ate", "eat", "eta", "tea"}));
}

// A search that records many words yields on the bytes recorded, Statistics ticked or not, so
// the window keeps answering and Stop acts at once.
TEST(SpellCheck, YieldsOnTheWordsItRecords)
{
    // 20,000 matches of "tea" in its letter groups: 80 kB of words with their line breaks.
    std::vector<std::string> words;
    for (int i = 0; i < 20000; ++i)
        words.push_back(i % 2 ? "eat" : "tea");
    ScratchDir dir;
    const std::string file = dir.writeLines("list.txt", everyLetter(words));
    for (const bool stats : {true, false}) {
        SCOPED_TRACE(stats ? "statistics on" : "statistics off");
        TestHost host;
        Engine engine(host);
        ASSERT_TRUE(loadFile(engine, file).ok());
        engine.chkStats.Value = stats ? CheckState::Checked : CheckState::Unchecked;
        host.yields = 0;
        std::size_t largestGap = 0;
        std::size_t lastSeen = 0;
        host.onYield = [&](int) {
            // storedBytes grows with each word recorded, so the difference since the previous
            // yield is the stretch that this yield ends.
            largestGap = std::max(largestGap, engine.strFound.storedBytes() - lastSeen);
            lastSeen = engine.strFound.storedBytes();
        };
        EXPECT_EQ(spellCheck(engine, "tea", false).size(), words.size());
        largestGap = std::max(largestGap, engine.strFound.storedBytes() - lastSeen); // after the last yield
        EXPECT_LE(largestGap, std::size_t{8192}) << "too many bytes recorded between two yields";

        // Stop at the first yield after words were recorded: the search ends there.
        TestHost stopHost;
        Engine stopped(stopHost);
        ASSERT_TRUE(loadFile(stopped, file).ok());
        stopped.chkStats.Value = engine.chkStats.Value;
        // The press comes only while the search runs and only once something has been stored, so
        // the search stops at the first yield after a match. The kept words must number more than
        // none and fewer than a quarter of the 20,000.
        stopHost.onYield = [&](int) {
            if (stopped.isRunning() && stopped.strFound.storedBytes() > 0)
                stopped.btnStopClick();
        };
        const std::size_t kept = spellCheck(stopped, "tea", false).size();
        EXPECT_GT(kept, 0u);
        EXPECT_LT(kept, words.size() / 4);
    }
}
