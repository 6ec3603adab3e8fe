/*
 * Checks the statistics labels an Engine keeps during a run: found count, percent complete, words
 * per second, and elapsed and remaining time. It also covers how the stats check box and the timer
 * tick drive them. Tests move TestHost's clock forward inside onYield and call tmrStatsTimer by
 * hand, so each caption follows from a known count and a known elapsed time. Two tests call the
 * static duration formatter and the start-time rounding directly.
 */
#include "TestHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quilbex::CheckState;
using quilbex::Engine;

TEST(Statistics, OffForTheWholeRunLeavesTheLabelsAsResetLeftThem)
{
    TestHost host;
    Engine e(host);
    e.txtInput.Text = "abcdef";
    e.chkStats.Value = CheckState::Unchecked;
    e.chkStatsClick();
    // The clock moves half a second per yield and the timer ticks at every 100th yield. With
    // statistics off, none of this reaches the captions.
    host.onYield = [&](int n) {
        host.clock += 0.5;
        if (n % 100 == 0)
            e.tmrStatsTimer();
    };
    e.Start();
    EXPECT_EQ(e.lngFound, 720);
    EXPECT_EQ(e.lblFound.Caption.get(), "0");
    EXPECT_EQ(e.lblComplete.Caption.get(), "0%");
    EXPECT_EQ(e.lblWPS.Caption.get(), "0");
    EXPECT_EQ(e.lblElapsed.Caption.get(), "0:00:00");
    EXPECT_EQ(e.lblRemaining.Caption.get(), "0:00:00");
}

TEST(Statistics, TickedAgainMidRunResumesTheUpdates)
{
    TestHost host;
    Engine e(host);
    e.txtInput.Text = "abcdef";
    // The box is unchecked before Start, without its click handler. The check at yield 100 shows
    // that the run still begins with statistics off.
    e.chkStats.Value = CheckState::Unchecked;
    host.onYield = [&](int n) {
        if (n == 100) {
            EXPECT_EQ(e.lblFound.Caption.get(), "0");
            e.chkStats.Value = CheckState::Checked;
            e.chkStatsClick();
        }
        if (n == 201) { // the refresh at 200 follows that word's yield
            EXPECT_EQ(e.lblFound.Caption.get(), "200");
            // 200 of 720 is 27.7%, shown as 27%.
            EXPECT_EQ(e.lblComplete.Caption.get(), "27%");
            e.chkStats.Value = CheckState::Unchecked;
            e.chkStatsClick();
        }
        if (n == 300) {
            // With statistics off again, the captions stay at 200 while later refreshes go by.
            EXPECT_EQ(e.lblFound.Caption.get(), "200");
        }
    };
    e.Start();
    EXPECT_EQ(host.yields, 720);
    EXPECT_EQ(e.lblComplete.Caption.get(), "27%"); // no closing 100% with statistics off
}

TEST(Statistics, TickShowsRateElapsedAndRemaining)
{
    struct Row
    {
        const char* name;
        const char* input;
        int atYield;
        double secondsLater;
        const char* wps;
        const char* elapsed;
        const char* remaining;
    } rows[] = {
        {"fiveSeconds", "abcdef", 500, 5, "100", "0:00:05", "0:00:02"},
        {"twoSecondsIn", "abcdef", 120, 2, "60", "0:00:02", "0:00:10"},
        // Same rounded second as the start: the rate's division fails and keeps its caption.
        {"sameSecond", "abcdef", 120, 0.4, "0", "0:00:00", "0:00:00"},
        // 600 s x 3628800 leaves 32 bits: the estimate keeps its caption.
        {"productOverflows", "abcdefghij", 1000, 600, "1", "0:10:00", "0:00:00"},
        {"productJustFits", "abcdefghij", 36288, 591, "61", "0:09:51", "16:15:09"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestHost host;
        Engine e(host);
        e.txtInput.Text = row.input;
        host.onYield = [&](int n) {
            if (n == row.atYield) {
                host.clock += row.secondsLater;
                e.tmrStatsTimer();
                EXPECT_EQ(e.lblWPS.Caption.get(), row.wps);
                EXPECT_EQ(e.lblElapsed.Caption.get(), row.elapsed);
                EXPECT_EQ(e.lblRemaining.Caption.get(), row.remaining);
                // Stop ends each run right after the check, so the rest of the search never runs.
                e.btnStopClick();
            }
        };
        e.Start();
    }
}

TEST(Statistics, PercentDropsTheRemainder)
{
    TestHost host;
    Engine e(host);
    e.txtInput.Text = "abcdef";
    host.onYield = [&](int n) {
        if (n == 121) { // 120 of 720 refreshed after the 120th word's yield
            // 120 of 720 is 16.67%, shown as 16%.
            EXPECT_EQ(e.lblComplete.Caption.get(), "16%");
            EXPECT_EQ(e.lblFound.Caption.get(), "120");
            e.btnStopClick();
        }
    };
    e.Start();
    EXPECT_EQ(e.lblComplete.Caption.get(), "16%");
}

TEST(Statistics, PercentFollowsAnInputEditedMidRun)
{
    TestHost host;
    Engine e(host);
    e.txtInput.Text = "abcdef";
    host.onYield = [&](int n) {
        if (n == 100) {
            e.txtInput.Text = "abcd"; // 24 potential words now
            e.txtInputChange();
        }
        if (n == 121) {
            // The count of 120 is now measured against 24 potential words, so the percentage reads
            // 500% and is not capped.
            EXPECT_EQ(e.lblComplete.Caption.get(), "500%");
            e.btnStopClick();
        }
    };
    e.Start();
    EXPECT_EQ(e.lngPoss, 24);
}

TEST(Statistics, NoTickWhileNothingIsCounted)
{
    TestHost host;
    Engine e(host);
    e.txtInput.Text = "abc";
    e.lblRemaining.Caption = "kept";
    e.tmrStats.Enabled = true;
    // The timer is enabled and statistics are on, so only the zero counter holds the tick back.
    e.blnStats = true;
    e.tmrStatsTimer(); // lngCounter is 0
    EXPECT_EQ(e.lblRemaining.Caption.get(), "kept");
}

TEST(Statistics, DurationsShowAsHoursMinutesSeconds)
{
    struct Row
    {
        double seconds;
        const char* shown;
    } rows[] = {{0, "0:00:00"},     {5, "0:00:05"},  {90, "0:01:30"},  {3599, "0:59:59"}, {36000, "10:00:00"},
                {86405, "0:00:05"}, {-3, "0:00:00"}, {2.5, "0:00:02"}, {3.5, "0:00:04"},  {-0.4, "0:00:00"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(Engine::formatDuration(row.seconds), row.shown);
    }
}

TEST(Statistics, StartTimeRoundsHalvesToEven)
{
    // 3600.5 gives 3600 and 3601.5 gives 3602, both halves going to the even number, while 3601.49
    // gives 3601.
    for (auto [clock, start] : {std::pair{3600.5, 3600}, {3601.5, 3602}, {3601.49, 3601}}) {
        TestHost host;
        host.clock = clock;
        Engine e(host);
        e.txtInput.Text = "a";
        e.Start();
        EXPECT_EQ(e.lngStartTime, start);
    }
}
