#pragma once

#include "engine/Controls.h"
#include "engine/FoundList.h"
#include "engine/Host.h"
#include "engine/Piece.h"
#include "engine/WordListReader.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quilbex {

// The search state and every procedure over it. The window owns one Engine, binds its widgets
// to the holders below by name, and supplies the yield and the clock through Host.
class Engine
{
public:
    explicit Engine(Host& host);

    // Controls the engine reads and writes.
    TextBox txtInput{10};
    TextBox txtOutput{10000};
    CheckBox chkSpell;
    CheckBox chkShort;
    CheckBox chkStats{CheckState::Checked};
    CheckBox chkTextOutput{CheckState::Checked};
    Button btnFind;
    Button btnStop;
    Button btnReset;
    Button btnLoadDict;
    Button btnSaveOutput;
    Label lblPotential{"0"};
    Label lblNumDictWords{"0"};
    Label lblFound{"0"};
    Label lblComplete{"0%"};
    Label lblElapsed{"0:00:00"};
    Label lblRemaining{"0:00:00"};
    Label lblWPS{"0"};
    Timer tmrStats;
    Property<quilbex::MousePointer> MousePointer{quilbex::MousePointer::Default};
    FileDialog cdLoadDict;
    FileDialog cdSaveOutput;

    // The search state.
    Dictionary strDictionary;
    std::array<std::int32_t, 27> lngLetterIndex{};
    FoundList strFound;
    std::int32_t lngStartTime = 0;
    std::int32_t lngPoss = 0;
    std::int32_t lngCounter = 0;
    std::int32_t lngFound = 0;
    std::int32_t lngDictWords = 0;
    bool blnSpell = false;
    bool blnStats = false;
    bool blnShort = false;
    bool blnTextOutput = false;
    bool blnRunning = false;
    std::int32_t lngNowTime = 0;
    std::int32_t lngElapsed = 0;

    // Procedures.
    static std::int32_t Factorial(std::int32_t N);
    void CalculatelngPoss();
    void LightReset();
    void Start();
    void FoundWord(std::string_view strAttempt);
    void Shuffle(std::string& Word, std::string& Build);
    void Checker(const std::string& Word);
    void StatsUpdate();
    LoadResult LoadDictionary();

    // Events, as the window delivers them.
    void btnFindClick() { Start(); }
    void btnStopClick() { blnRunning = false; }
    void btnResetClick();
    void txtInputChange() { CalculatelngPoss(); }
    void chkShortClick();
    void chkStatsClick();
    void tmrStatsTimer();
    // After the dialog: loads cdLoadDict.FileName unless it is empty (a cancelled dialog).
    LoadResult btnLoadDictClick();
    // The window is closing: nothing more of a run or load happens, nothing more is written.
    void Unload();

    bool isRunning() const { return inRun_; }
    bool isLoading() const { return loading_; }
    bool isClosed() const { return closed_; }

    // A duration in whole seconds as the statistics show it: H:MM:SS, whole days dropped,
    // negative as 0:00:00.
    static std::string formatDuration(double seconds);

private:
    void runOnce();
    void shuffleFrom(int placed);
    void shuffleThree();
    void shuffleTwo();
    void shuffleOne();
    void recordArrangement(std::size_t length);
    void recordTail(std::size_t mark, const Piece* a, const Piece* b, const Piece* c);
    bool recordsQuietly() const
    {
        return !runDiscarded_ && !closed_ && strFound.generated() && !(blnTextOutput && !txtOutput.Text.isFull());
    }
    // The statistics follow an arrangement run every tenth word, while it still runs. Nothing
    // reads the captions before the next yield that reaches the host or the end of the search,
    // so the counts are only noted here and shown (showStats) then.
    void refreshStats()
    {
        if (blnStats && lngCounter % 10 == 0 && blnRunning) {
            statsCounter_ = lngCounter;
            statsFound_ = lngFound;
            statsNoted_ = true;
        }
    }
    // The captions StatsUpdate would have left for the counts last noted.
    void showStats()
    {
        if (statsNoted_) {
            statsNoted_ = false;
            updateStats(statsCounter_, statsFound_);
        }
    }
    void updateStats(std::int32_t counter, std::int32_t found);
    // The yield after a full-length word. The host says how many of the next yields would let
    // nothing through, and those are only counted.
    void yieldAfterWord()
    {
        if (yieldsToSkip_ != 0) {
            --yieldsToSkip_;
            return;
        }
        showStats();
        host_.yield();
        yieldsToSkip_ = host_.yieldsToSkip();
        quiet_ = recordsQuietly();
    }
    std::int32_t clockNow();
    std::int32_t statsTotal() const { return blnSpell ? lngDictWords : lngPoss; }

    Host& host_;
    bool inRun_ = false;
    bool loading_ = false;
    bool restartPending_ = false;
    bool runDiscarded_ = false; // Reset threw away this run's results
    bool closed_ = false;

    // The arrangement search's working set: the run's characters and the word being built.
    std::vector<Piece> chars_;
    std::uint64_t used_ = 0; // positions of chars_ already placed
    std::string build_; // the word being built, with room for every character at 4 bytes
    std::size_t buildLength_ = 0;
    // FoundWord would do no more than count the word: no output to fill, nothing to store, the
    // run still wanted. Only a yield or a word shown in the output box can change it.
    bool quiet_ = false;
    // Yields the host lets go by without a call.
    std::uint32_t yieldsToSkip_ = 0;
    // The counts of the last statistics refresh not shown yet.
    bool statsNoted_ = false;
    std::int32_t statsCounter_ = 0;
    std::int32_t statsFound_ = 0;
};

// Every word of every search is recorded here; inline, as the arrangement search calls it
// millions of times a second.
inline void Engine::FoundWord(std::string_view strAttempt)
{
    // Reset threw this run away, or the window closed: the word belongs to no run.
    if (runDiscarded_ || closed_)
        return;
    ++lngFound;
    strFound.add(strAttempt);
    if (blnTextOutput && !txtOutput.Text.isFull()) {
        txtOutput.Text.append(strAttempt);
        txtOutput.Text.append("\r\n");
    }
}

} // namespace quilbex
