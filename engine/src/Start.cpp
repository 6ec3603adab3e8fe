/*
 * Runs a search: Start calls runOnce, which resets counters and labels, works out how many words
 * to expect, reads the options, and hands the input to Checker or Shuffle before restoring the
 * controls. inRun_, restartPending_, closed_ and blnRunning govern re-entry. A Find during a run
 * only clears blnRunning and asks for a restart, which Start's loop performs once the current run
 * returns. Unload clears both the running and restart flags, so nothing resumes.
 */
#include "engine/Engine.h"

#include <cmath>

namespace quilbex {

Engine::Engine(Host& host)
    : host_(host)
{
}

std::int32_t Engine::Factorial(std::int32_t N)
{
    if (N <= 1)
        return 1;
    return N * Factorial(N - 1);
}

void Engine::CalculatelngPoss()
{
    const auto n = static_cast<std::int32_t>(txtInput.Text.length());
    // Without shorter words every arrangement uses all n characters: n! of them, e.g. 6 for n = 3.
    if (!blnShort) {
        lngPoss = 1;
        for (std::int32_t i = 2; i <= n; ++i)
            lngPoss *= i;
    } else {
        // With shorter words, the count is the sum of n!/(n-i)! over lengths i = 1..n; for n = 3
        // that is 3 + 6 + 6 = 15.
        lngPoss = 0;
        for (std::int32_t i = 1; i <= n; ++i)
            lngPoss = static_cast<std::int32_t>(
                std::nearbyint(lngPoss + static_cast<double>(Factorial(n)) / Factorial(n - i)));
    }
    // The plain loop leaves 1 for an empty input; zero makes runOnce return before searching.
    if (n == 0)
        lngPoss = 0;
    lblPotential.Caption.setNumber(lngPoss);
}

void Engine::LightReset()
{
    txtOutput.Text = "";
    lngCounter = 0;
    lngFound = 0;
    lblFound.Caption = "0";
    lblComplete.Caption = "0%";
    lblWPS.Caption = "0";
    lblRemaining.Caption = "0:00:00";
    lblElapsed.Caption = "0:00:00";
    strFound.discard();
    // Lets the run in progress know its results were thrown away.
    if (inRun_)
        runDiscarded_ = true;
}

void Engine::Start()
{
    if (closed_ || loading_)
        return;
    if (inRun_) {
        // Find pressed during a run: end this one, then start afresh once it has returned,
        // so the old run never writes into the new run's lists.
        restartPending_ = true;
        blnRunning = false;
        return;
    }
    do {
        restartPending_ = false;
        runOnce();
    } while (restartPending_ && !closed_);
}

void Engine::runOnce()
{
    blnRunning = true;
    inRun_ = true;
    LightReset();
    // LightReset has just set this flag because inRun_ is already true; the new run starts with it
    // clear.
    runDiscarded_ = false;
    CalculatelngPoss();
    // Here inRun_ is cleared again, but the controls stay enabled, since they are only disabled
    // below.
    if (lngPoss <= 0) {
        inRun_ = false;
        return;
    }
    MousePointer = MousePointer::Hourglass;
    btnLoadDict.Enabled = false;
    btnSaveOutput.Enabled = false;
    chkSpell.Enabled = false;
    chkShort.Enabled = false;
    blnSpell = chkSpell.isTicked();
    blnShort = chkShort.isTicked();
    blnStats = chkStats.isTicked();
    blnTextOutput = chkTextOutput.isTicked();
    std::string input = txtInput.Text;
    lngStartTime = clockNow();
    tmrStats.Enabled = true;

    if (blnSpell) {
        Checker(input);
    } else {
        std::string build;
        Shuffle(input, build);
    }

    tmrStats.Enabled = false;
    inRun_ = false;
    // After Unload during the run, the controls and labels are left as they are.
    if (closed_)
        return;
    // A stopped run leaves blnRunning false, so its labels are not forced to 100%.
    if (blnStats && blnRunning) {
        lblComplete.Caption = "100%";
        lblRemaining.Caption = "0:00:00";
        lblFound.Caption.setNumber(lngFound);
    }
    // Drop the line break after the last word; text the user typed there stays whole.
    const std::string& out = txtOutput.Text;
    if (txtOutput.Text.length() > 2 && out.compare(out.size() - 2, 2, "\r\n") == 0)
        txtOutput.Text.chop(2);
    btnLoadDict.Enabled = true;
    btnSaveOutput.Enabled = true;
    chkSpell.Enabled = true;
    chkShort.Enabled = true;
    MousePointer = MousePointer::Default;
}

void Engine::btnResetClick()
{
    LightReset();
    blnRunning = false;
}

void Engine::chkShortClick()
{
    blnShort = chkShort.isTicked();
    CalculatelngPoss();
}

void Engine::Unload()
{
    closed_ = true;
    blnRunning = false;
    restartPending_ = false;
}

} // namespace quilbex
