// The text Save Output writes for a run, checked against a plain recursive search that copies
// strings exactly as the arrangement search is described: it shares no code with the engine.

#include "TestHost.h"

#include "engine/FoundText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using quilbex::CheckState;
using quilbex::Engine;
using quilbex::FoundTextReader;
using quilbex::FoundWords;

namespace {

std::vector<std::string> codePoints(const std::string& s)
{
    std::vector<std::string> out;
    for (unsigned char c : s) {
        if ((c & 0xC0) == 0x80)
            out.back() += static_cast<char>(c);
        else
            out.emplace_back(1, static_cast<char>(c));
    }
    return out;
}

void simpleShuffle(std::vector<std::string> word, std::string build, bool shorter, std::vector<std::string>& out)
{
    if (!build.empty() && shorter)
        out.push_back(build);
    if (word.size() == 1) {
        out.push_back(build + word[0]);
        return;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        std::vector<std::string> rest = word;
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
        simpleShuffle(rest, build + word[i], shorter, out);
    }
}

std::vector<std::string> simpleWords(const std::string& input, bool shorter, const std::string& build = {})
{
    std::vector<std::string> out;
    simpleShuffle(codePoints(input), build, shorter, out);
    return out;
}

std::string joined(const std::vector<std::string>& words, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count && i < words.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += words[i];
    }
    return text;
}

// Reads the whole text in pieces of the given size.
std::string readInPieces(const FoundWords& words, std::size_t piece)
{
    FoundTextReader reader(words);
    std::vector<char> buffer(piece);
    std::string text;
    while (std::size_t n = reader.read(buffer.data(), buffer.size())) {
        EXPECT_LE(n, piece);
        text.append(buffer.data(), n);
    }
    EXPECT_TRUE(reader.atEnd());
    EXPECT_DOUBLE_EQ(reader.progress(), 1.0);
    return text;
}

void start(Engine& e, const std::string& input, bool shorter)
{
    e.txtInput.Text = input;
    e.chkShort.Value = shorter ? CheckState::Checked : CheckState::Unchecked;
    e.chkShortClick();
    e.Start();
}

struct SpaceCase
{
    const char* name;
    const char* input;
    bool shorter;
};

const SpaceCase kSpaces[] = {
    {"sevenLetters", "abcdefg", false},
    {"sevenLettersShorter", "abcdefg", true},
    {"repeatedLetters", "aabbaca", true},
    {"multiByteAndRepeats", "é😀aé€b", true},
    {"multiByteExact", "é😀aé€b", false},
    {"oneCharacter", "€", true},
    // Words longer than 16 and than 32 bytes take other ways out than short ones.
    {"threeByteCharacters", "€₩₪₫€", true},
    {"fourByteCharacters", "😀😁😂🤣😃😄😅😆", false},
};

class WholeSpace : public ::testing::TestWithParam<SpaceCase>
{
};

// A finished run's text, read whole and in pieces of several sizes, is the simple search's.
TEST_P(WholeSpace, TextIsEveryArrangementInOrder)
{
    const auto& row = GetParam();
    TestHost host;
    Engine e(host);
    e.chkTextOutput.Value = CheckState::Unchecked;
    start(e, row.input, row.shorter);
    const auto expected = simpleWords(row.input, row.shorter);
    ASSERT_EQ(e.lngFound, static_cast<std::int32_t>(expected.size()));
    EXPECT_EQ(e.strFound.size(), e.lngFound);
    const std::string text = joined(expected, expected.size());
    const FoundWords words = e.strFound.snapshot();
    EXPECT_EQ(FoundTextReader::wholeText(words), text);
    for (std::size_t piece : {FoundTextReader::kMinimumRoom, std::size_t{1031}, std::size_t{65536}}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(readInPieces(words, piece), text);
    }
    // The list holds no words of its own.
    EXPECT_EQ(e.strFound.allocatedBytes(), 0u);
}

INSTANTIATE_TEST_SUITE_P(FoundText, WholeSpace, ::testing::ValuesIn(kSpaces),
                         [](const auto& row) { return std::string(row.param.name); });

// Stop after some yield: the text is the words recorded up to then, the first of the full order.
TEST(FoundText, StoppedRunHoldsTheWordsBeforeTheStop)
{
    for (bool shorter : {false, true}) {
        for (int stopAt : {1, 2, 37, 719}) {
            SCOPED_TRACE(std::to_string(stopAt) + (shorter ? " shorter" : ""));
            TestHost host;
            Engine e(host);
            host.onYield = [&](int n) {
                if (n == stopAt)
                    e.btnStopClick();
            };
            start(e, "abcdéf", shorter);
            const auto all = simpleWords("abcdéf", shorter);
            ASSERT_GT(e.lngFound, 0);
            ASSERT_LT(e.lngFound, static_cast<std::int32_t>(all.size()));
            EXPECT_EQ(e.strFound.text(), joined(all, static_cast<std::size_t>(e.lngFound)));
            EXPECT_EQ(readInPieces(e.strFound.snapshot(), FoundTextReader::kMinimumRoom),
                      joined(all, static_cast<std::size_t>(e.lngFound)));
        }
    }
}

// Find pressed again mid-run, with a new input typed: the list is the second run's alone.
TEST(FoundText, RunRestartedByFindHoldsTheNewRunsWords)
{
    TestHost host;
    Engine e(host);
    host.onYield = [&](int n) {
        if (n == 5) {
            e.txtInput.Text = "zyxw";
            e.txtInputChange();
            e.btnFindClick();
        }
    };
    start(e, "abcdef", true);
    const auto expected = simpleWords("zyxw", true);
    EXPECT_EQ(e.lngFound, static_cast<std::int32_t>(expected.size()));
    EXPECT_EQ(e.strFound.text(), joined(expected, expected.size()));
}

// Reset, after a run or during one, leaves nothing to save; a snapshot taken before stays whole.
TEST(FoundText, ResetLeavesAnEmptyText)
{
    for (int resetAt : {0, 3}) {
        SCOPED_TRACE(resetAt);
        TestHost host;
        Engine e(host);
        host.onYield = [&](int n) {
            if (n == resetAt)
                e.btnResetClick();
        };
        start(e, "abcd", true);
        const FoundWords before = e.strFound.snapshot();
        if (resetAt == 0)
            e.btnResetClick();
        EXPECT_EQ(e.strFound.size(), 0);
        EXPECT_EQ(e.strFound.text(), "");
        EXPECT_TRUE(e.strFound.snapshot().empty());
        FoundTextReader reader(e.strFound.snapshot());
        char buffer[FoundTextReader::kMinimumRoom];
        EXPECT_EQ(reader.read(buffer, sizeof buffer), 0u);
        if (resetAt == 0) {
            EXPECT_EQ(FoundTextReader::wholeText(before), joined(simpleWords("abcd", true), 64));
        }
    }
}

// Shuffle called on its own, with characters already placed: they lead every word.
TEST(FoundText, PlacedCharactersLeadEveryWord)
{
    for (bool shorter : {false, true}) {
        TestHost host;
        Engine e(host);
        e.blnRunning = true;
        e.blnShort = shorter;
        std::string word = "abc";
        std::string build = "xé";
        e.Shuffle(word, build);
        EXPECT_EQ(e.strFound.text(), joined(simpleWords("abc", shorter, "xé"), 99)) << shorter;
    }
}

// Stored words: a snapshot keeps what the list held when it was taken.
TEST(FoundText, SnapshotOfStoredWordsIsFrozen)
{
    quilbex::FoundList list;
    list.add("tea");
    list.add("eat");
    const FoundWords frozen = list.snapshot();
    list.add("ate");
    EXPECT_EQ(FoundTextReader::wholeText(frozen), "tea\r\neat");
    EXPECT_EQ(list.text(), "tea\r\neat\r\nate");
    list.discard();
    EXPECT_EQ(FoundTextReader::wholeText(frozen), "tea\r\neat");
    EXPECT_EQ(readInPieces(frozen, 1), "tea\r\neat");
}

} // namespace

namespace {

// Stored words grow in pieces that are never copied: the memory held stays within a piece of the
// text's size at every size (a buffer that doubles would hold up to twice the text), and a
// snapshot taken at any point reads exactly the words of that moment while the list grows on.
TEST(FoundText, StoredWordsGrowWithoutCopyingAndSnapshotsStayFrozen)
{
    quilbex::FoundList list;
    std::vector<std::pair<FoundWords, std::string>> snapshots;
    std::string expected;
    for (int i = 0; i < 400000; ++i) {
        std::string word = "w";
        word += std::to_string(i);
        list.add(word);
        if (i > 0) {
            expected.push_back('\r');
            expected.push_back('\n');
        }
        expected.append(word);
        if (i % 49999 == 0)
            snapshots.emplace_back(list.snapshot(), expected);
        ASSERT_LE(list.allocatedBytes(), list.storedBytes() + (std::size_t{1} << 20) + 4096) << "at word " << i;
    }
    EXPECT_EQ(list.storedBytes(), expected.size());
    EXPECT_EQ(list.text(), expected);
    for (const auto& [words, text] : snapshots) {
        SCOPED_TRACE(text.size());
        EXPECT_EQ(FoundTextReader::wholeText(words), text);
        EXPECT_EQ(readInPieces(words, 1000), text); // across every piece boundary
    }
}

} // namespace
