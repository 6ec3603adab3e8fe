#include "TestHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quilbex::CheckState;
using quilbex::Engine;

namespace {

struct ArrangementCase
{
    const char* name;
    const char* input;
    bool shorter;
    std::vector<std::string> words;
};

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
    EXPECT_EQ(e.lngFound, static_cast<int>(row.words.size()));
    EXPECT_EQ(e.lngCounter, e.lngFound);
    EXPECT_EQ(e.lngPoss, e.lngFound);
    EXPECT_EQ(e.lblPotential.Caption.get(), std::to_string(row.words.size()));
    std::string shown;
    for (const auto& w : row.words)
        shown += (shown.empty() ? "" : "\r\n") + w;
    EXPECT_EQ(e.txtOutput.Text.get(), shown);
    EXPECT_EQ(e.strFound.text(), shown);
}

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
    EXPECT_EQ(e.lngPoss, 9864100);
    EXPECT_EQ(e.lngFound, 9864100);
    EXPECT_EQ(e.lngCounter, 9864100);
    EXPECT_EQ(e.strFound.text().size(), 108505108u);
    EXPECT_EQ(e.strFound.text().substr(0, 12), "a\r\nab\r\nabc\r\n");
    EXPECT_EQ(e.strFound.text().substr(e.strFound.text().size() - 10), "jihgfedcba");
    EXPECT_EQ(host.yields, 3628800);
}

// Shuffle itself keeps both parameters as they came in.
TEST(Shuffle, LeavesWordAndBuildAsTheyWere)
{
    TestHost host;
    Engine e(host);
    e.blnRunning = true;
    std::string word = "ab";
    std::string build = "x";
    e.Shuffle(word, build);
    EXPECT_EQ(word, "ab");
    EXPECT_EQ(build, "x");
    EXPECT_EQ(e.strFound.words(), (std::vector<std::string>{"xab", "xba"}));
}

} // namespace
