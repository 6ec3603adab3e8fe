/*
 * Checks the anagram search that Engine::Start runs through Shuffle: which words it records, in
 * what order, and how they reach the found list and the output box. It also checks when the search
 * yields to the host. Most tests build a fresh TestHost and Engine, set the input text and the
 * shorter-words check box, call chkShortClick, then run Start and compare counts, captions and
 * text. The second group uses SkippingHost, which lets the engine leave yields out. It replays
 * each run against a TestHost that receives every yield and compares what both hosts saw under the
 * same yield number.
 */
#include "TestHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

using quilbex::CheckState;
using quilbex::Engine;
using quilbex::MousePointer;

namespace {

// One expected run. name becomes the test-name suffix, shorter sets the check box, and words is
// the whole list in recording order, duplicates included.
struct ArrangementCase
{
    const char* name;
    const char* input;
    bool shorter;
    std::vector<std::string> words;
};

// With shorter words on, each prefix is recorded as soon as it is built, before its extensions. So
// "abc" gives 3 + 6 + 6 = 15 words. Repeated letters are not merged: "aab" records both "aab" and
// "aba" twice.
const ArrangementCase kArrangementCases[] = {
    {"abc", "abc", false, {"abc", "acb", "bac", "bca", "cab", "cba"}},
    {"abcShorter",
     "abc",
     true,
     {"a", "ab", "abc", "ac", "acb", "b", "ba", "bac", "bc", "bca", "c", "ca", "cab", "cb", "cba"}},
    {"abShorter", "ab", true, {"a", "ab", "b", "ba"}},
    {"single", "x", false, {"x"}},
    {"singleShorter", "x", true, {"x"}},
    {"caseKept", "Ab", false, {"Ab", "bA"}},
    {"repeatsRecorded", "aab", false, {"aab", "aba", "aab", "aba", "baa", "baa"}},
    {"punctuationIsACharacter", "a-", false, {"a-", "-a"}},
    // One code point is one character: "é" is placed whole, never split into bytes.
    {"nonAscii", "éa", false, {"éa", "aé"}},
    {"nonAsciiShorter", "éa", true, {"é", "éa", "a", "aé"}},
    {"fourByteCharacter", "😀b", false, {"😀b", "b😀"}},
};

class Arrangements : public ::testing::TestWithParam<ArrangementCase>
{
};

TEST_P(Arrangements, RecordsEveryArrangementInDepthFirstOrder)
{
    const auto& row = GetParam();
    TestHost host;
    Engine e(host);
    e.txtInput.Text = row.input;
    e.chkShort.Value = row.shorter ? CheckState::Checked : CheckState::Unchecked;
    e.chkShortClick();
    e.Start();

    EXPECT_EQ(e.strFound.words(), row.words);
    // The three counters and the potential count all equal the list length, because every
    // arrangement is recorded and none is filtered out.
    EXPECT_EQ(e.lngFound, static_cast<int>(row.words.size()));
    EXPECT_EQ(e.lngCounter, e.lngFound);
    EXPECT_EQ(e.lngPoss, e.lngFound);
    EXPECT_EQ(e.lblPotential.Caption.get(), std::to_string(row.words.size()));
    // Expected box text: the words joined by "\r\n", with no break after the last one.
    std::string shown;
    for (const auto& w : row.words)
        shown += (shown.empty() ? "" : "\r\n") + w;
    EXPECT_EQ(e.txtOutput.Text.get(), shown);
    EXPECT_EQ(e.strFound.text(), shown);
}

// Each case name is used as the test name, so names must be unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(Shuffle, Arrangements, ::testing::ValuesIn(kArrangementCases),
                         [](const auto& row) { return std::string(row.param.name); });

// The yield follows every full-length word and nothing else.
TEST(Shuffle, YieldsAfterEachFullLengthWordOnly)
{
    struct Row
    {
        const char* input;
        bool shorter;
        int yields;
    } rows[] = {{"abc", false, 6}, {"abc", true, 6}, {"abcd", true, 24}, {"x", true, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.input) + (row.shorter ? " shorter" : ""));
        TestHost host;
        Engine e(host);
        std::vector<int> lengthsAtYield;
        // At each yield the handler samples the last recorded word. Its byte length can be
        // compared with the input's because these inputs are ASCII.
        host.onYield = [&](int) { lengthsAtYield.push_back(static_cast<int>(e.strFound.words().back().size())); };
        e.txtInput.Text = row.input;
        e.chkShort.Value = row.shorter ? CheckState::Checked : CheckState::Unchecked;
        e.chkShortClick();
        e.Start();
        EXPECT_EQ(host.yields, row.yields);
        for (int len : lengthsAtYield)
            EXPECT_EQ(len, static_cast<int>(std::string(row.input).size()));
    }
}

TEST(Shuffle, TenDistinctLettersWithShorterWordsGiveTheWholeSpace)
{
    TestHost host;
    Engine e(host);
    e.txtInput.Text = "abcdefghij";
    e.chkShort.Value = CheckState::Checked;
    e.chkShortClick();
    e.chkTextOutput.Value = CheckState::Unchecked;
    e.Start();
    // 9864100 is the sum of 10!/(10−k)! for k = 1..10: 10 + 90 + 720 + 5040 + 30240 + 151200 +
    // 604800 + 1814400 + 3628800 + 3628800.
    EXPECT_EQ(e.lngPoss, 9864100);
    EXPECT_EQ(e.lngFound, 9864100);
    EXPECT_EQ(e.lngCounter, 9864100);
    // The letters add up to the sum of k × 10!/(10−k)!, which is 88776910. Two break characters
    // between each of the 9864099 neighbouring pairs add 19728198, for 108505108 in total.
    EXPECT_EQ(e.strFound.text().size(), 108505108u);
    EXPECT_EQ(e.strFound.text().substr(0, 12), "a\r\nab\r\nabc\r\n");
    // The last word in depth-first order is the full reverse, with no break after it.
    EXPECT_EQ(e.strFound.text().substr(e.strFound.text().size() - 10), "jihgfedcba");
    // There is one yield per ten-letter word, 10! = 3628800, however many shorter words come
    // between.
    EXPECT_EQ(host.yields, 3628800);
}

// Shuffle itself keeps both parameters as they came in.
TEST(Shuffle, LeavesWordAndBuildAsTheyWere)
{
    TestHost host;
    Engine e(host);
    // Shuffle is called directly rather than through Start, so the running flag is set by hand.
    e.blnRunning = true;
    std::string word = "ab";
    std::string build = "x";
    e.Shuffle(word, build);
    EXPECT_EQ(word, "ab");
    EXPECT_EQ(build, "x");
    // build is prefixed to each arrangement of word. With shorter words off, only the full-length
    // ones are recorded.
    EXPECT_EQ(e.strFound.words(), (std::vector<std::string>{"xab", "xba"}));
}

} // namespace

namespace {

// A host that lets the search leave out yields, as many after each yield that reaches it as its
// pattern says in turn, and numbers the yields that reach it as if every one had.
class SkippingHost : public quilbex::Host
{
public:
    // The pattern must not be empty, since yieldsToSkip indexes it modulo its size.
    explicit SkippingHost(std::vector<std::uint32_t> pattern)
        : pattern_(std::move(pattern))
    {
    }
    // made_ counts every yield, skipped ones included, while reached counts only those delivered
    // here. The handler gets made_, so its numbers line up with a host that receives every yield.
    void yield() override
    {
        ++made_;
        ++reached;
        if (onYield)
            onYield(made_);
    }
    // The skip count comes from the pattern entry for the yield just delivered, cycling through
    // the pattern. Adding it to made_ numbers the next delivered yield as if the skipped ones had
    // been made. With pattern {3}, delivered yields are numbered 1, 5, 9 and so on.
    std::uint32_t yieldsToSkip() override
    {
        const std::uint32_t n = pattern_[static_cast<std::size_t>(reached - 1) % pattern_.size()];
        made_ += static_cast<int>(n);
        return n;
    }
    // The clock stands still unless a test moves it forward by hand.
    double secondsSinceMidnight() override { return clock; }

    double clock = 3600.0;
    int reached = 0;
    std::function<void(int)> onYield; // with the number the yield has among all of them

private:
    std::vector<std::uint32_t> pattern_;
    int made_ = 0;
};

// What a handler running inside a yield can see of a run.
struct Seen
{
    // A snapshot of the counters, the found-list size, the two statistics captions and the output
    // length. The defaulted == needs all six to match.
    std::int32_t counter;
    std::int32_t found;
    std::int64_t listed;
    std::string foundCaption;
    std::string completeCaption;
    std::size_t outputLength;
    bool operator==(const Seen&) const = default;
};

Seen seen(const Engine& e)
{
    return {e.lngCounter,
            e.lngFound,
            e.strFound.size(),
            e.lblFound.Caption.get(),
            e.lblComplete.Caption.get(),
            e.txtOutput.Text.get().size()};
}

// Lets gtest print both snapshots when an EXPECT_EQ on Seen fails.
std::ostream& operator<<(std::ostream& out, const Seen& s)
{
    return out << s.counter << '/' << s.found << '/' << s.listed << " \"" << s.foundCaption << "\" \""
               << s.completeCaption << "\" " << s.outputLength;
}

enum class Press { Nothing, Stop, Reset, StatisticsOff, EditInput, TimerTick };

// Performs one user action on the engine. EditInput types eight letters and runs the change
// handler, which changes the potential count mid-run.
void press(Engine& e, Press what)
{
    switch (what) {
    case Press::Nothing:
        break;
    case Press::Stop:
        e.btnStopClick();
        break;
    case Press::Reset:
        e.btnResetClick();
        break;
    case Press::StatisticsOff:
        e.chkStats.Value = CheckState::Unchecked;
        e.chkStatsClick();
        break;
    case Press::EditInput:
        e.txtInput.Text = "abcdefgh";
        e.txtInputChange();
        break;
    case Press::TimerTick:
        e.tmrStatsTimer();
        break;
    }
}

struct SkipCase
{
    const char* name;
    const char* input;
    bool shorter;
    std::vector<std::uint32_t> pattern;
    // With the default atReached of 0, nothing is ever pressed, because reached is already at
    // least 1 when any handler runs.
    Press what = Press::Nothing;
    int atReached = 0; // pressed in the yield that reaches the host as this one
};

// gtest prints a case by its name alone.
void PrintTo(const SkipCase& row, std::ostream* out)
{
    *out << row.name;
}

class SkippedYields : public ::testing::TestWithParam<SkipCase>
{
};

// Leaving out the yields a host lets go by changes nothing it can see: at every yield that
// reaches it, the counts, the list, the output and the statistics captions are those of a run
// that made every yield, and a button pressed there ends the run the same way.
TEST_P(SkippedYields, ChangeNothingAHostCanSee)
{
    const auto& row = GetParam();
    const auto setUp = [&](Engine& e) {
        e.txtInput.Text = row.input;
        e.chkShort.Value = row.shorter ? CheckState::Checked : CheckState::Unchecked;
        e.chkShortClick();
    };

    SkippingHost skipping(row.pattern);
    Engine e(skipping);
    setUp(e);
    std::map<int, Seen> seenSkipping;
    int pressedAt = 0;
    // Each snapshot is stored under the full yield number. Before pressing, the clock moves two
    // seconds so that time-based captions have elapsed time to show.
    skipping.onYield = [&](int n) {
        seenSkipping.emplace(n, seen(e));
        if (skipping.reached == row.atReached) {
            pressedAt = n;
            skipping.clock += 2; // a tick two seconds into the run
            press(e, row.what);
        }
    };
    e.Start();
    // At least one yield must have arrived. If a press was requested, it must have happened before
    // the run ended, or the comparison would prove nothing.
    ASSERT_GE(skipping.reached, 1);
    if (row.what != Press::Nothing) {
        ASSERT_NE(pressedAt, 0) << "the run ended before the press";
    }

    TestHost every;
    Engine reference(every);
    setUp(reference);
    std::map<int, Seen> seenEvery;
    // The reference run presses at the same full yield number. When pressedAt stays 0, it matches
    // no yield number.
    every.onYield = [&](int n) {
        seenEvery.emplace(n, seen(reference));
        if (n == pressedAt) {
            every.clock += 2;
            press(reference, row.what);
        }
    };
    reference.Start();

    // Every yield the skipping host saw must exist in the reference run with an equal snapshot.
    // The reference's extra yields are not checked here, only the end state below.
    for (const auto& [n, s] : seenSkipping) {
        SCOPED_TRACE("yield " + std::to_string(n));
        ASSERT_EQ(seenEvery.count(n), 1u);
        EXPECT_EQ(s, seenEvery.at(n));
    }
    EXPECT_EQ(seen(e), seen(reference));
    EXPECT_EQ(e.strFound.words(), reference.strFound.words());
    EXPECT_EQ(e.txtOutput.Text.get(), reference.txtOutput.Text.get());
    for (const auto& [mine, theirs] :
         {std::pair{&e.lblElapsed, &reference.lblElapsed}, std::pair{&e.lblRemaining, &reference.lblRemaining},
          std::pair{&e.lblWPS, &reference.lblWPS}, std::pair{&e.lblPotential, &reference.lblPotential}})
        EXPECT_EQ(mine->Caption.get(), theirs->Caption.get());
    EXPECT_EQ(e.blnRunning, reference.blnRunning);
    EXPECT_EQ(e.MousePointer.get(), MousePointer::Default);
}

const SkipCase kSkipCases[] = {
    {"everyOtherYield", "abcdef", true, {1}},
    {"threeLeftOut", "abcdef", false, {3}},
    {"changingCounts", "abcdefg", true, {0, 5, 2, 11, 1, 0, 7}},
    // After the first yield no other reaches the host: the end alone shows the statistics.
    {"onlyTheFirst", "abcde", true, {1u << 30}},
    {"twoLetters", "ab", true, {1}},
    {"oneLetterAlone", "x", true, {1}},
    {"stop", "abcdefg", true, {4, 9}, Press::Stop, 20},
    {"reset", "abcdefg", true, {6}, Press::Reset, 30},
    {"statisticsOff", "abcdef", true, {2, 3}, Press::StatisticsOff, 10},
    {"inputEdited", "abcdefg", true, {5}, Press::EditInput, 40},
    {"timerTick", "abcdefg", false, {13}, Press::TimerTick, 25},
};

INSTANTIATE_TEST_SUITE_P(Shuffle, SkippedYields, ::testing::ValuesIn(kSkipCases),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
