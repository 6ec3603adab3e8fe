#include "WindowFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextCursor>

#include <chrono>

namespace {

using RunTest = WindowTest;

constexpr const char* kLongInput = "abcdefghij"; // 3,628,800 words: long enough to act mid-run

TEST_F(RunTest, FindShowsEveryArrangementOneALine)
{
    QTest::keyClicks(find("txtInput"), "abc");
    click("btnFind");
    EXPECT_EQ(output(), "abc\nacb\nbac\nbca\ncab\ncba"); // no line break after the last
    EXPECT_EQ(caption("lblPotential"), "6");
    EXPECT_EQ(caption("lblFound"), "6");
    EXPECT_EQ(caption("lblComplete"), "100%");
    EXPECT_EQ(caption("lblRemaining"), "0:00:00");

    // Shorter words too, with their count shown at once.
    click("chkShort");
    EXPECT_EQ(caption("lblPotential"), "15");
    click("btnFind");
    EXPECT_EQ(
        outputLines(),
        QStringList({"a", "ab", "abc", "ac", "acb", "b", "ba", "bac", "bc", "bca", "c", "ca", "cab", "cb", "cba"}));
    EXPECT_EQ(caption("lblFound"), "15");
}

// A run whose words do not continue what the box shows replaces the whole text, and leaves the
// caret and the view at the start, wherever the user had put them.
TEST_F(RunTest, ARunWithOtherWordsReplacesTheBoxAndGoesBackToTheStart)
{
    auto* box = find<QPlainTextEdit>("txtOutput");
    QTest::keyClicks(find("txtInput"), "abcde");
    click("chkShort");
    click("btnFind");
    ASSERT_EQ(outputLines().size(), 325);
    QTextCursor caret = box->textCursor();
    caret.setPosition(400);
    caret.setPosition(420, QTextCursor::KeepAnchor);
    box->setTextCursor(caret);
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    ASSERT_GT(box->verticalScrollBar()->value(), 0);

    find<QLineEdit>("txtInput")->selectAll();
    QTest::keyClicks(find("txtInput"), "edcba");
    click("btnFind");
    const QStringList lines = outputLines();
    ASSERT_EQ(lines.size(), 325);
    EXPECT_EQ(lines.first(), "e");
    EXPECT_EQ(lines[4], "edcba");
    EXPECT_EQ(lines.last(), "abcde");
    EXPECT_EQ(box->textCursor().position(), 0);
    EXPECT_FALSE(box->textCursor().hasSelection());
    EXPECT_EQ(box->verticalScrollBar()->value(), 0);
}

TEST_F(RunTest, AnagramOutputUntickedLeavesTheBoxEmptyButRecords)
{
    QTest::keyClicks(find("txtInput"), "abc");
    click("chkTextOutput");
    click("btnFind");
    EXPECT_TRUE(output().isEmpty());
    EXPECT_EQ(caption("lblFound"), "6");
    EXPECT_EQ(engine().strFound.size(), 6);
}

// Enter runs Find Anagrams and Esc runs Reset wherever the focus is in the window.
TEST_F(RunTest, EnterFindsAndEscapeResetsFromAnywhere)
{
    QTest::keyClicks(find("txtInput"), "abc");
    for (const char* name : {"txtInput", "txtOutput", "chkShort", "chkStats", "frmMain"}) {
        SCOPED_TRACE(name);
        QWidget* target = std::string_view(name) == "frmMain" ? window.get() : find(name);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_EQ(outputLines().size(), 6);
        EXPECT_EQ(caption("lblFound"), "6");
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_TRUE(output().isEmpty());
        EXPECT_EQ(caption("lblFound"), "0");
        QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(outputLines().size(), 6);
        QTest::keyClick(target, Qt::Key_Escape);
    }
    // Reset keeps the input, the potential count and the dictionary count.
    EXPECT_EQ(find<QLineEdit>("txtInput")->text(), "abc");
    EXPECT_EQ(caption("lblPotential"), "6");
    EXPECT_EQ(caption("lblNumDictWords"), "0");
}

// A button with the focus takes Enter for itself, as buttons do.
TEST_F(RunTest, EnterOnAFocusedButtonPressesThatButton)
{
    QTest::keyClicks(find("txtInput"), "abc");
    click("btnFind");
    find("btnReset")->setFocus();
    QTest::keyClick(find("btnReset"), Qt::Key_Return);
    EXPECT_TRUE(output().isEmpty());
    find("btnFind")->setFocus();
    QTest::keyClick(find("btnFind"), Qt::Key_Return);
    EXPECT_EQ(outputLines().size(), 6);
}

struct EnabledRow
{
    const char* name;
    bool duringRun;
};

const EnabledRow kEnabledDuringRun[] = {
    {"btnLoadDict", false},  {"btnSaveOutput", false}, {"chkSpell", false}, {"chkShort", false},
    {"btnFind", true},       {"btnStop", true},        {"btnReset", true},  {"chkStats", true},
    {"chkTextOutput", true}, {"txtInput", true},       {"txtOutput", true},
};

TEST_F(RunTest, SomeControlsAreDisabledDuringARunOnly)
{
    QTest::keyClicks(find("txtInput"), kLongInput);
    std::vector<std::pair<std::string, bool>> seen;
    bool busy = false;
    bool arrowsKept = true;
    atEachPass([&] {
        if (engine().lngFound < 1000)
            return false;
        for (const auto& row : kEnabledDuringRun)
            seen.emplace_back(row.name, find(row.name)->isEnabled());
        busy = window->cursor().shape() == Qt::WaitCursor && find("chkSpell")->cursor().shape() == Qt::WaitCursor &&
            find("txtInput")->cursor().shape() == Qt::WaitCursor;
        for (const char* name : {"chkStats", "chkTextOutput", "btnFind", "btnStop", "btnReset"})
            arrowsKept = arrowsKept && find(name)->cursor().shape() == Qt::ArrowCursor;
        click("btnStop");
        return true;
    });
    click("btnFind");
    ASSERT_EQ(seen.size(), std::size(kEnabledDuringRun));
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].second, kEnabledDuringRun[i].duringRun) << seen[i].first << " during the run";
    EXPECT_TRUE(busy) << "the window shows the busy pointer during a run";
    EXPECT_TRUE(arrowsKept) << "the controls still usable keep the arrow";

    for (const auto& row : kEnabledDuringRun)
        EXPECT_TRUE(find(row.name)->isEnabled()) << row.name << " after the run";
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor) << "the pointer is back to the default";
    EXPECT_EQ(find("txtInput")->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(RunTest, StopKeepsTheWordsFoundSoFar)
{
    QTest::keyClicks(find("txtInput"), kLongInput);
    atEachPass([&] {
        if (engine().lngFound < 5000)
            return false;
        click("btnStop");
        return true;
    });
    click("btnFind");
    const auto found = engine().strFound.size();
    EXPECT_GE(found, 5000);
    EXPECT_LT(found, 3628800);
    EXPECT_EQ(engine().lngFound, found);
    EXPECT_NE(caption("lblComplete"), "100%");
    EXPECT_EQ(caption("lblPotential"), "3628800");
    // The box shows the first words recorded, up to its limit.
    const QStringList lines = outputLines();
    EXPECT_GT(lines.size(), 800);
    EXPECT_EQ(lines.first(), "abcdefghij");
    EXPECT_EQ(lines[1], "abcdefghji");
    EXPECT_TRUE(find("btnFind")->isEnabled());
}

TEST_F(RunTest, ResetDuringARunClearsEverything)
{
    QTest::keyClicks(find("txtInput"), kLongInput);
    atEachPass([&] {
        if (engine().lngFound < 5000)
            return false;
        click("btnReset");
        return true;
    });
    click("btnFind");
    EXPECT_TRUE(output().isEmpty());
    EXPECT_EQ(engine().strFound.size(), 0);
    EXPECT_EQ(engine().lngFound, 0);
    const struct
    {
        const char* name;
        const char* shown;
    } rows[] = {{"lblFound", "0"},           {"lblComplete", "0%"},     {"lblWPS", "0"},
                {"lblRemaining", "0:00:00"}, {"lblElapsed", "0:00:00"}, {"lblPotential", "3628800"}};
    for (const auto& row : rows)
        EXPECT_EQ(caption(row.name), row.shown) << row.name;
    EXPECT_EQ(find<QLineEdit>("txtInput")->text(), kLongInput);
}

// Find pressed during a run ends it and starts afresh with what the input holds then.
TEST_F(RunTest, FindDuringARunStartsOverWithTheNewInput)
{
    auto* input = find<QLineEdit>("txtInput");
    QTest::keyClicks(input, kLongInput);
    QString potentialAfterEdit;
    atEachPass([&] {
        if (engine().lngFound < 1000)
            return false;
        input->selectAll();
        QTest::keyClicks(input, "abc");
        potentialAfterEdit = caption("lblPotential");
        click("btnFind");
        return true;
    });
    click("btnFind");
    EXPECT_EQ(potentialAfterEdit, "6");
    EXPECT_EQ(output(), "abc\nacb\nbac\nbca\ncab\ncba");
    EXPECT_EQ(engine().strFound.size(), 6);
    EXPECT_EQ(caption("lblFound"), "6");
}

// Unticking Statistics freezes the statistics at once; ticking it again brings them back.
TEST_F(RunTest, StatisticsSwitchLiveDuringARun)
{
    QTest::keyClicks(find("txtInput"), kLongInput);
    QString frozen;
    bool stayedFrozen = false;
    bool movedAgain = false;
    enum { Untick, Watch, Retick, Done } step = Untick;
    std::int32_t mark = 0;
    atEachPass([&] {
        switch (step) {
        case Untick:
            if (engine().lngFound < 10000)
                return false;
            click("chkStats");
            frozen = caption("lblFound");
            mark = engine().lngFound;
            step = Watch;
            return false;
        case Watch:
            if (engine().lngFound < mark + 200000)
                return false;
            stayedFrozen = caption("lblFound") == frozen && caption("lblComplete") != "100%";
            click("chkStats");
            mark = engine().lngFound;
            step = Retick;
            return false;
        case Retick:
            if (engine().lngFound < mark + 200000)
                return false;
            movedAgain = caption("lblFound").toInt() > mark;
            click("btnStop");
            step = Done;
            return true;
        case Done:
            return true;
        }
        return true;
    });
    click("btnFind");
    ASSERT_EQ(step, Done);
    EXPECT_TRUE(stayedFrozen) << "lblFound moved while Statistics was unticked";
    EXPECT_TRUE(movedAgain) << "lblFound did not move once Statistics was ticked again";
}

struct TickCase
{
    const char* name;
    std::int32_t atWord; // the tick comes at the yield after this word of "abcdef" (720 words)
    double seconds;
    const char* elapsed;
    const char* wps;
    const char* remaining;
    const char* complete;
};

void PrintTo(const TickCase& row, std::ostream* os)
{
    *os << row.name;
}

class StatisticsTick : public WindowTest, public ::testing::WithParamInterface<TickCase>
{
};

// A real tick of tmrStats with a clock the test sets, at an exact word of the run.
TEST_P(StatisticsTick, ShowsRateElapsedAndRemaining)
{
    const TickCase& row = GetParam();
    QTest::keyClicks(find("txtInput"), "abcdef");
    ASSERT_EQ(caption("lblPotential"), "720");
    QString elapsed, wps, remaining, complete;
    atEachPass([&] {
        if (engine().lngCounter != row.atWord)
            return false;
        clock += row.seconds;
        // The tick comes within its second.
        EXPECT_TRUE(QTest::qWaitFor([&] { return caption("lblElapsed") == row.elapsed; }, 3000));
        elapsed = caption("lblElapsed");
        wps = caption("lblWPS");
        remaining = caption("lblRemaining");
        complete = caption("lblComplete");
        // The rest of the run goes at full speed, so no second tick (which would count the
        // words found since) can come before its end, however slow the machine.
        window->host().setInterval(std::chrono::seconds(10));
        return true;
    });
    click("btnFind");
    EXPECT_EQ(elapsed, row.elapsed);
    EXPECT_EQ(wps, row.wps);
    EXPECT_EQ(remaining, row.remaining);
    EXPECT_EQ(complete, row.complete);
    // After the run the tick's figures stay; the run's end writes the rest.
    EXPECT_EQ(caption("lblElapsed"), row.elapsed);
    EXPECT_EQ(caption("lblWPS"), row.wps);
    EXPECT_EQ(caption("lblComplete"), "100%");
    EXPECT_EQ(caption("lblRemaining"), "0:00:00");
    EXPECT_EQ(caption("lblFound"), "720");
}

INSTANTIATE_TEST_SUITE_P(RunTest, StatisticsTick,
                         ::testing::Values(
                             // The percentage is refreshed every tenth word, as each call of the search returns, so at
                             // the yield after word 500 it still shows word 490's 68%.
                             TickCase{"fiveHundredInFiveSeconds", 500, 5, "0:00:05", "100", "0:00:02", "68%"},
                             // 120 of 720 after 2 seconds: 16%, and 10 seconds to go (9.9 at the yield after word 121,
                             // where word 120's refresh has been shown).
                             TickCase{"oneTwentyOfSevenTwentyInTwoSeconds", 121, 2, "0:00:02", "60", "0:00:10", "16%"}),
                         [](const auto& row) { return std::string(row.param.name); });

// Closing the window mid-run ends the run at once; nothing more is shown or recorded, and the
// program is told it may end only once the click handler has returned.
TEST_F(RunTest, ClosingMidRunEndsItAtOnce)
{
    QSignalSpy finished(window.get(), &frmMain::finished);
    QTest::keyClicks(find("txtInput"), kLongInput);
    QString outputAtClose;
    QString foundAtClose;
    std::int64_t recordedAtClose = 0;
    int finishedInsideTheRun = -1;
    atEachPass([&] {
        if (engine().lngFound < 5000)
            return false;
        window->close();
        outputAtClose = output();
        foundAtClose = caption("lblFound");
        recordedAtClose = engine().strFound.size();
        finishedInsideTheRun = static_cast<int>(finished.count());
        return true;
    });
    click("btnFind");
    EXPECT_EQ(finishedInsideTheRun, 0);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(engine().isRunning());
    EXPECT_EQ(engine().strFound.size(), recordedAtClose);
    EXPECT_EQ(output(), outputAtClose);
    EXPECT_EQ(caption("lblFound"), foundAtClose);
    EXPECT_NE(caption("lblComplete"), "100%");
    QCoreApplication::processEvents(); // events still pending change nothing
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(RunTest, ClosingWhenIdleFinishesAtOnce)
{
    QSignalSpy finished(window.get(), &frmMain::finished);
    window->close();
    EXPECT_EQ(finished.count(), 1);
}

} // namespace
