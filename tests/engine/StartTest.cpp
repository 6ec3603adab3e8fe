/*
 * Exercises the Engine's controls around a run: the potential-count label, the limits of the input
 * and output boxes, and what Start, Stop, Reset, Find and Unload do before, during and after a
 * search. Actions inside a run come from TestHost's onYield handler, which gets each yield's
 * number and can press buttons or edit text while Start is still running. The helpers set the
 * shorter-words option or type input together with its handler. allWords builds a reference list
 * from a separate run that nothing interrupts.
 */
#include "TestHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quilbex::CheckState;
using quilbex::Engine;
using quilbex::MousePointer;

namespace {

// Sets the box and runs its click handler, which recomputes lngPoss and the potential caption, as
// PotentialCount checks.
void setShort(Engine& e, bool on)
{
    e.chkShort.Value = on ? CheckState::Checked : CheckState::Unchecked;
    e.chkShortClick();
}

// Sets the text and runs the change handler, which refreshes the potential count.
void type(Engine& e, const std::string& text)
{
    e.txtInput.Text = text;
    e.txtInputChange();
}

// Runs a fresh engine to completion and returns every recorded word in order. It is used as the
// reference for prefix comparisons.
std::vector<std::string> allWords(const std::string& input, bool shorter)
{
    TestHost host;
    Engine e(host);
    setShort(e, shorter);
    e.txtInput.Text = input;
    e.Start();
    return e.strFound.words();
}

TEST(PotentialCount, FollowsTheInputAndTheShorterOption)
{
    // exact is n!, and shorter is the sum of n!/(n−k)! for k = 1..n. For "abcd" that is 4 + 12 +
    // 24 + 24 = 64. Empty input gives 0 in both columns, not 1.
    struct Row
    {
        const char* input;
        int exact;
        int shorter;
    } rows[] = {
        {"", 0, 0},
        {"a", 1, 1},
        {"ab", 2, 4},
        {"abc", 6, 15},
        {"abcd", 24, 64},
        {"aab", 6, 15}, // repeats count as separate letters
        {"éèê", 6, 15}, // characters, not bytes
        {"abcdefghij", 3628800, 9864100},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.input);
        TestHost host;
        Engine e(host);
        type(e, row.input);
        EXPECT_EQ(e.lngPoss, row.exact);
        EXPECT_EQ(e.lblPotential.Caption.get(), std::to_string(row.exact));
        // Turning shorter words on after typing updates both the count and the caption without
        // retyping.
        setShort(e, true);
        EXPECT_EQ(e.lngPoss, row.shorter);
        EXPECT_EQ(e.lblPotential.Caption.get(), std::to_string(row.shorter));
    }
}

TEST(PotentialCount, ShowsOneTwoSixTwentyFourWhileTypingThenSixtyFourWithShorterWords)
{
    TestHost host;
    Engine e(host);
    std::vector<std::string> shown;
    for (const char* text : {"a", "ab", "abc", "abcd"}) {
        type(e, text);
        shown.push_back(e.lblPotential.Caption.get());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "6", "24"}));
    setShort(e, true);
    EXPECT_EQ(e.lblPotential.Caption.get(), "64");
}

TEST(PotentialCount, FactorialIsOneAtOneAndBelow)
{
    // Any argument up to 1, negatives included, gives 1.
    EXPECT_EQ(Engine::Factorial(-1), 1);
    EXPECT_EQ(Engine::Factorial(0), 1);
    EXPECT_EQ(Engine::Factorial(1), 1);
    EXPECT_EQ(Engine::Factorial(5), 120);
    EXPECT_EQ(Engine::Factorial(10), 3628800);
}

TEST(InputBox, KeepsAtMostTenCharacters)
{
    TestHost host;
    Engine e(host);
    // The text is trimmed to ten characters as it is assigned. length() counts code points, so
    // eleven "é" keep ten characters, which is twenty bytes.
    e.txtInput.Text = "abcdefghijk";
    EXPECT_EQ(e.txtInput.Text.get(), "abcdefghij");
    e.txtInput.Text = "ééééééééééé"; // eleven two-byte characters
    EXPECT_EQ(e.txtInput.Text.length(), 10u);
    EXPECT_EQ(e.txtInput.Text.get(), "éééééééééé");
}

TEST(Run, EmptyInputClearsResultsAndSearchesNothing)
{
    TestHost host;
    Engine e(host);
    e.txtInput.Text = "ab";
    e.Start();
    ASSERT_EQ(e.lngFound, 2);
    e.txtInput.Text = "";
    e.Start();
    EXPECT_EQ(e.lngFound, 0);
    EXPECT_TRUE(e.strFound.empty());
    EXPECT_EQ(e.txtOutput.Text.get(), "");
    EXPECT_EQ(e.lblPotential.Caption.get(), "0");
    EXPECT_EQ(e.lblFound.Caption.get(), "0");
    EXPECT_EQ(e.lblComplete.Caption.get(), "0%");
    // Both yields come from the first run. The empty run yields nothing but still clears every
    // result and caption.
    EXPECT_EQ(host.yields, 2);
    EXPECT_EQ(e.MousePointer.get(), MousePointer::Default);
    EXPECT_FALSE(e.isRunning());
}

TEST(Run, DisablesTheRightControlsOnlyWhileItRuns)
{
    TestHost host;
    Engine e(host);
    e.txtInput.Text = "abc";
    bool checked = false;
    // Only yield 2 is inspected, mid-run. checked confirms afterwards that the handler actually
    // got there.
    host.onYield = [&](int n) {
        if (n != 2)
            return;
        checked = true;
        EXPECT_FALSE(e.btnLoadDict.Enabled);
        EXPECT_FALSE(e.btnSaveOutput.Enabled);
        EXPECT_FALSE(e.chkSpell.Enabled);
        EXPECT_FALSE(e.chkShort.Enabled);
        EXPECT_TRUE(e.btnFind.Enabled);
        EXPECT_TRUE(e.btnStop.Enabled);
        EXPECT_TRUE(e.btnReset.Enabled);
        EXPECT_TRUE(e.chkStats.Enabled);
        EXPECT_TRUE(e.chkTextOutput.Enabled);
        EXPECT_TRUE(e.tmrStats.Enabled);
        EXPECT_EQ(e.MousePointer.get(), MousePointer::Hourglass);
        EXPECT_TRUE(e.isRunning());
    };
    e.Start();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(e.btnLoadDict.Enabled);
    EXPECT_TRUE(e.btnSaveOutput.Enabled);
    EXPECT_TRUE(e.chkSpell.Enabled);
    EXPECT_TRUE(e.chkShort.Enabled);
    EXPECT_FALSE(e.tmrStats.Enabled);
    EXPECT_EQ(e.MousePointer.get(), MousePointer::Default);
    EXPECT_EQ(e.lblComplete.Caption.get(), "100%");
    EXPECT_EQ(e.lblRemaining.Caption.get(), "0:00:00");
    EXPECT_EQ(e.lblFound.Caption.get(), "6");
}

// Stop and Reset pressed from inside the n-th yield.
TEST(Run, StopAndResetMidRunLeaveExactlyTheWordsRecordedUpToThen)
{
    struct Row
    {
        const char* input;
        bool shorter;
        int pressAtYield;
        bool reset;
        // With Stop pressed in yield n, every word up to and including the n-th full-length word
        // is kept. For "abc" with shorter words at yield 4, that word is "bca", preceded by nine
        // others. With Reset, nothing is kept.
        std::size_t wordsKept; // with Stop
    } rows[] = {
        {"abcd", false, 1, false, 1},   {"abcd", false, 5, false, 5},
        {"abcd", false, 23, false, 23}, {"abc", true, 1, false, 3}, // a, ab, abc
        {"abc", true, 4, false, 10}, // ... b, ba, bac, bc, bca
        {"abcd", false, 3, true, 0},    {"abc", true, 2, true, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.input) + " at yield " + std::to_string(row.pressAtYield) +
                     (row.reset ? " reset" : " stop"));
        const auto all = allWords(row.input, row.shorter);
        TestHost host;
        Engine e(host);
        setShort(e, row.shorter);
        e.txtInput.Text = row.input;
        host.onYield = [&](int n) {
            if (n == row.pressAtYield)
                row.reset ? e.btnResetClick() : e.btnStopClick();
        };
        e.Start();
        // No yield follows the press, so the run ends inside that yield's return path.
        EXPECT_EQ(host.yields, row.pressAtYield);
        EXPECT_EQ(e.lngFound, e.lngCounter);
        EXPECT_EQ(e.lngFound, static_cast<int>(row.wordsKept));
        // The kept words are a prefix of the uninterrupted run's list.
        const std::vector<std::string> expected(all.begin(), all.begin() + row.wordsKept);
        EXPECT_EQ(e.strFound.words(), expected);
        // An interrupted run never shows the closing 100%.
        EXPECT_NE(e.lblComplete.Caption.get(), "100%");
        EXPECT_FALSE(e.blnRunning);
        EXPECT_TRUE(e.btnLoadDict.Enabled);
        EXPECT_EQ(e.MousePointer.get(), MousePointer::Default);
        if (row.reset) {
            EXPECT_EQ(e.txtOutput.Text.get(), "");
            EXPECT_EQ(e.lblFound.Caption.get(), "0");
            EXPECT_EQ(e.lblComplete.Caption.get(), "0%");
        } else {
            std::string shown;
            for (const auto& w : expected)
                shown += (shown.empty() ? "" : "\r\n") + w;
            EXPECT_EQ(e.txtOutput.Text.get(), shown);
        }
    }
}

TEST(Run, ResetKeepsInputPotentialCountAndDictionaryCount)
{
    TestHost host;
    Engine e(host);
    type(e, "abc");
    // The dictionary count is set straight on the label, to show that Reset leaves it alone.
    e.lblNumDictWords.Caption = "250";
    e.Start();
    e.btnResetClick();
    EXPECT_EQ(e.txtInput.Text.get(), "abc");
    EXPECT_EQ(e.lblPotential.Caption.get(), "6");
    EXPECT_EQ(e.lblNumDictWords.Caption.get(), "250");
    EXPECT_EQ(e.txtOutput.Text.get(), "");
    EXPECT_TRUE(e.strFound.empty());
    EXPECT_EQ(e.lngFound, 0);
    for (const auto* label : {&e.lblFound, &e.lblWPS})
        EXPECT_EQ(label->Caption.get(), "0");
    EXPECT_EQ(e.lblComplete.Caption.get(), "0%");
    EXPECT_EQ(e.lblElapsed.Caption.get(), "0:00:00");
    EXPECT_EQ(e.lblRemaining.Caption.get(), "0:00:00");
}

TEST(OutputBox, IsCutAtTenThousandCharactersWhileTheFoundListKeepsEveryWord)
{
    TestHost host;
    Engine e(host);
    e.txtInput.Text = "abcdefg"; // 5040 words of 7 letters: 45,358 characters with line breaks
    e.Start();
    EXPECT_EQ(e.lngFound, 5040);
    // 5040 words × 7 letters, plus 5039 breaks × 2, equals 5040 × 9 − 2.
    EXPECT_EQ(e.strFound.text().size(), 5040u * 9 - 2);
    EXPECT_EQ(e.txtOutput.Text.length(), 10000u);
    // The box holds the first 10000 characters of the found text, even if that cuts a word.
    EXPECT_EQ(e.txtOutput.Text.get(), e.strFound.text().substr(0, 10000));
}

TEST(OutputBox, CountsCharactersNotBytes)
{
    TestHost host;
    Engine e(host);
    e.txtInput.Text = "éèêëàâä"; // 5040 words of 7 two-byte characters
    e.Start();
    EXPECT_EQ(e.lngFound, 5040);
    EXPECT_EQ(e.txtOutput.Text.length(), 10000u);
    EXPECT_EQ(e.txtOutput.Text.get().size(), 1111u * 16 + 2); // 1111 whole lines, then one character
}

TEST(OutputBox, StaysEmptyWithAnagramOutputOffWhileWordsAreStillRecorded)
{
    TestHost host;
    Engine e(host);
    e.txtInput.Text = "abc";
    e.chkTextOutput.Value = CheckState::Unchecked;
    e.Start();
    EXPECT_EQ(e.txtOutput.Text.get(), "");
    // Output off only changes the box. The recorded list matches a run with output on.
    EXPECT_EQ(e.strFound.words(), allWords("abc", false));
}

TEST(OutputBox, UserTextTypedDuringARunWithOutputOffIsNotCut)
{
    TestHost host;
    Engine e(host);
    e.txtInput.Text = "abc";
    e.chkTextOutput.Value = CheckState::Unchecked;
    // With output off, text written into the box during the run survives: the run neither replaces
    // it nor cuts it.
    host.onYield = [&](int n) {
        if (n == 1)
            e.txtOutput.Text = "note";
    };
    e.Start();
    EXPECT_EQ(e.txtOutput.Text.get(), "note");
}

// Pressing Find while a run yields ends that run and starts a fresh one with the input of then.
TEST(Run, FindPressedDuringARunRestartsWithTheNewInput)
{
    TestHost host;
    Engine e(host);
    e.txtInput.Text = "abcd";
    int starts = 0;
    host.onYield = [&](int n) {
        if (n == 3) {
            e.txtInput.Text = "xy";
            e.txtInputChange();
            e.btnFindClick();
            ++starts;
            EXPECT_EQ(e.lngFound, 3); // the press returns at once; the first run winds down
        }
    };
    e.Start();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(e.strFound.words(), (std::vector<std::string>{"xy", "yx"}));
    EXPECT_EQ(e.lngFound, 2);
    EXPECT_EQ(e.txtOutput.Text.get(), "xy\r\nyx");
    EXPECT_EQ(e.lblComplete.Caption.get(), "100%");
    // Three yields come from the first run and two from the "xy" run that replaced it.
    EXPECT_EQ(host.yields, 5);
    EXPECT_FALSE(e.isRunning());
}

TEST(Run, ResetThenFindDuringARunStartsAFreshRun)
{
    TestHost host;
    Engine e(host);
    e.txtInput.Text = "abc";
    host.onYield = [&](int n) {
        if (n == 2) {
            e.btnResetClick();
            e.btnFindClick();
        }
    };
    e.Start();
    EXPECT_EQ(e.strFound.words(), allWords("abc", false));
    // Two yields come before the reset and six from the fresh run that follows it.
    EXPECT_EQ(host.yields, 2 + 6);
}

TEST(Run, ClosingTheWindowMidRunEndsItWithNoFurtherOutput)
{
    TestHost host;
    Engine e(host);
    e.txtInput.Text = "abcd";
    host.onYield = [&](int n) {
        if (n == 2) {
            e.Unload();
            e.btnFindClick(); // a queued Enter after the close does nothing either
        }
    };
    e.Start();
    EXPECT_EQ(host.yields, 2);
    EXPECT_EQ(e.lngFound, 2);
    // The box keeps its text as it stood at the second yield, trailing line break included.
    // Nothing is appended after the close.
    EXPECT_EQ(e.txtOutput.Text.get(), "abcd\r\nabdc\r\n");
    EXPECT_FALSE(e.isRunning());
}

} // namespace
