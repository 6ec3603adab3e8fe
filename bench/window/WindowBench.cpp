// The window's cost over the bare engine, and how long the window goes without processing
// events while it works. Meant to run under Xvfb with QT_QPA_PLATFORM=xcb, so that painting is real.

#include "RandomWords.h"
#include "RecordingDialogs.h"
#include "ShownWindow.h"
#include "frmMain.h"

#include "NullHost.h"
#include "engine/Engine.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kInput = "abcdefghij";
constexpr std::int32_t kWordsWithShorter = 9'864'100;
constexpr int kListLines = 1'000'001;

// The engine on its own reads the same clock as the window.
double wallClock()
{
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// kListLines random lowercase words of 3 to 12 letters, grouped by first letter, written once.
const std::string& wordList()
{
    static const std::string path = [] {
        const std::vector<std::string> words = randomSortedWords(7, kListLines);
        const std::string p =
            QDir::temp().filePath(QStringLiteral("quilbex-window-bench-%1.txt").arg(::getpid())).toStdString();
        std::ofstream out(p, std::ios::binary);
        for (const auto& w : words)
            out << w << "\r\n";
        std::atexit([] { std::remove(wordList().c_str()); });
        return p;
    }();
    return path;
}

// A shown window, waited for until it is on the screen.
struct Window : ShownWindow<RecordingDialogs>
{
    void setInput(const char* text) { find<QLineEdit>("txtInput")->setText(QString::fromLatin1(text)); }
    void tick(const char* name, bool on)
    {
        if (find<QCheckBox>(name)->isChecked() != on)
            find<QCheckBox>(name)->click();
    }

    // Runs a click to its end; the longest time without a pass of event processing, counted
    // from the click (the last time events were processed) to the handler's return.
    double clickAndMeasureGap(const char* button)
    {
        window.host().resetPassStats();
        const auto clicked = Clock::now();
        find<QPushButton>(button)->click();
        const auto returned = Clock::now();
        const auto& s = window.host().passStats();
        Clock::duration gap = returned - clicked;
        if (s.passes > 0)
            gap = std::max({s.firstPassStart - clicked, s.longestGap, returned - s.lastPassStart});
        QCoreApplication::processEvents();
        return ms(gap);
    }
};

// The window seen from outside: a thread posts an event to the window's thread every millisecond,
// and the longest wait of one to be handled is the longest the window went without answering.
class Ping : public QObject
{
public:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        const auto now = Clock::now().time_since_epoch().count();
        longest = std::max(longest, now - posted.load());
        answered = true;
        return true;
    }
    std::atomic<Clock::rep> posted{0};
    std::atomic<bool> answered{true};
    Clock::rep longest = 0;
};

void reportGap(benchmark::State& state, double worst)
{
    state.counters["max_gap_ms"] = worst;
}

void BM_EngineRun(benchmark::State& state)
{
    NullHost host;
    host.clock = wallClock;
    quilbex::Engine engine(host);
    engine.txtInput.Text = kInput;
    engine.chkShort.Value = quilbex::CheckState::Checked;
    engine.chkShortClick();
    engine.btnFindClick();
    if (engine.lngFound != kWordsWithShorter)
        state.SkipWithError("wrong word count");
    for (auto _ : state)
        engine.btnFindClick();
    state.counters["words"] = engine.lngFound;
}
BENCHMARK(BM_EngineRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(15);

void BM_WindowRun(benchmark::State& state)
{
    Window w;
    w.setInput(kInput);
    w.tick("chkShort", true);
    double worst = 0;
    for (auto _ : state)
        worst = std::max(worst, w.clickAndMeasureGap("btnFind"));
    if (w.window.engine().lngFound != kWordsWithShorter || w.find<QLabel>("lblComplete")->text() != "100%")
        state.SkipWithError("the run did not finish with every word");
    state.counters["words"] = w.window.engine().lngFound;
    state.counters["passes"] = static_cast<double>(w.window.host().passStats().passes);
    state.counters["ms_in_passes"] = ms(w.window.host().passStats().timeInPasses);
    state.counters["longest_pass_ms"] = ms(w.window.host().passStats().longestPass);
    reportGap(state, worst);
}
BENCHMARK(BM_WindowRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(15);

// What a user does: a run that follows a run in the same window, so that the first pass of the
// timed run replaces a full output box. The run's time, the longest gap between passes inside
// it, and the longest a posted event waited, seen from another thread. With other_input:1 the
// runs take turns with the same letters in another order, so that the box's text changes (the
// same words in another order, as many).
void BM_WindowRunAfterRun(benchmark::State& state)
{
    const bool otherInput = state.range(0) != 0;
    Window w;
    w.setInput(kInput);
    w.tick("chkShort", true);
    w.clickAndMeasureGap("btnFind");
    bool reversed = false;
    double worstGap = 0;
    double worstPing = 0;
    double worstPass = 0;
    double passes = 0;
    double inPasses = 0;
    for (auto _ : state) {
        if (otherInput) {
            state.PauseTiming();
            reversed = !reversed;
            w.setInput(reversed ? "jihgfedcba" : kInput);
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
        Ping ping;
        std::atomic<bool> running{true};
        std::thread outside([&] {
            while (running) {
                if (ping.answered.exchange(false)) {
                    ping.posted = Clock::now().time_since_epoch().count();
                    QCoreApplication::postEvent(&ping, new QEvent(QEvent::User));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        worstGap = std::max(worstGap, w.clickAndMeasureGap("btnFind"));
        worstPass = std::max(worstPass, ms(w.window.host().passStats().longestPass));
        passes += static_cast<double>(w.window.host().passStats().passes);
        inPasses += ms(w.window.host().passStats().timeInPasses);
        running = false;
        outside.join();
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        worstPing = std::max(worstPing, ms(Clock::duration(ping.longest)));
    }
    if (w.window.engine().lngFound != kWordsWithShorter || w.find<QLabel>("lblComplete")->text() != "100%")
        state.SkipWithError("the run did not finish with every word");
    state.counters["longest_unanswered_ms"] = worstPing;
    state.counters["longest_pass_ms"] = worstPass;
    state.counters["passes"] = benchmark::Counter(passes, benchmark::Counter::kAvgIterations);
    state.counters["ms_in_passes"] = benchmark::Counter(inPasses, benchmark::Counter::kAvgIterations);
    reportGap(state, worstGap);
}
BENCHMARK(BM_WindowRunAfterRun)
    ->ArgName("other_input")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(15);

// Stop pressed by a real (posted) mouse click 5 ms into the run (about 20 ms long in all); the
// time from the press to the run's end, beside the longest gap of that run.
void BM_WindowStopLatency(benchmark::State& state)
{
    Window w;
    w.setInput(kInput);
    w.tick("chkShort", true);
    auto* stop = w.find<QPushButton>("btnStop");
    double worstLatency = 0;
    double worstGap = 0;
    for (auto _ : state) {
        const QPointF at = stop->rect().center();
        auto* press = new QMouseEvent(QEvent::MouseButtonPress, at, stop->mapToGlobal(at), Qt::LeftButton,
                                      Qt::LeftButton, Qt::NoModifier);
        auto* release = new QMouseEvent(QEvent::MouseButtonRelease, at, stop->mapToGlobal(at), Qt::LeftButton,
                                        Qt::NoButton, Qt::NoModifier);
        Clock::time_point pressed;
        std::thread user([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            pressed = Clock::now();
            QCoreApplication::postEvent(stop, press);
            QCoreApplication::postEvent(stop, release);
        });
        worstGap = std::max(worstGap, w.clickAndMeasureGap("btnFind"));
        const auto ended = Clock::now();
        user.join();
        worstLatency = std::max(worstLatency, ms(ended - pressed));
        if (w.window.engine().lngFound >= kWordsWithShorter)
            state.SkipWithError("the run ended before Stop was pressed");
    }
    state.counters["stop_latency_ms"] = worstLatency;
    reportGap(state, worstGap);
}
BENCHMARK(BM_WindowStopLatency)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

void BM_EngineLoad(benchmark::State& state)
{
    NullHost host;
    host.clock = wallClock;
    quilbex::Engine engine(host);
    engine.cdLoadDict.FileName = wordList();
    for (auto _ : state) {
        if (!engine.btnLoadDictClick().ok())
            state.SkipWithError("load failed");
    }
    state.counters["lines"] = engine.lngDictWords;
}
BENCHMARK(BM_EngineLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

void BM_WindowLoad(benchmark::State& state)
{
    Window w;
    w.dialogs.openAnswer = QString::fromStdString(wordList());
    double worst = 0;
    for (auto _ : state)
        worst = std::max(worst, w.clickAndMeasureGap("btnLoadDict"));
    if (w.find<QLabel>("lblNumDictWords")->text() != QString::number(kListLines))
        state.SkipWithError("the list did not load whole");
    state.counters["lines"] = w.window.engine().lngDictWords;
    reportGap(state, worst);
}
BENCHMARK(BM_WindowLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

// A word list of any shape named by QUILBEX_BENCH_LIST (skipped without it), for trying by hand
// what no test writes: one line of gigabytes, tens of millions of short lines, a file another
// program appends to. The longest gap between passes of event processing while it loads, and
// how soon Stop, pressed by a posted click 200 ms in, ends the load.
QString benchList()
{
    return qEnvironmentVariable("QUILBEX_BENCH_LIST");
}

void BM_WindowLoadNamedList(benchmark::State& state)
{
    if (benchList().isEmpty()) {
        state.SkipWithError("QUILBEX_BENCH_LIST names no file");
        return;
    }
    Window w;
    w.dialogs.openAnswer = benchList();
    double worst = 0;
    for (auto _ : state) {
        try {
            worst = std::max(worst, w.clickAndMeasureGap("btnLoadDict"));
        } catch (const std::runtime_error& refused) {
            state.counters["refused"] = 1;
            std::fprintf(stderr, "%s\n", refused.what());
        }
    }
    state.counters["lines"] = w.window.engine().lngDictWords;
    state.counters["held_MB"] = static_cast<double>(w.window.engine().strDictionary.bytesHeld()) / 1e6;
    reportGap(state, worst);
}
BENCHMARK(BM_WindowLoadNamedList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

void BM_WindowLoadStopLatency(benchmark::State& state)
{
    if (benchList().isEmpty()) {
        state.SkipWithError("QUILBEX_BENCH_LIST names no file");
        return;
    }
    const QString list = benchList();
    Window w;
    w.dialogs.openAnswer = list;
    auto* stop = w.find<QPushButton>("btnStop");
    double worstLatency = 0;
    double worstGap = 0;
    for (auto _ : state) {
        const QPointF at = stop->rect().center();
        auto* press = new QMouseEvent(QEvent::MouseButtonPress, at, stop->mapToGlobal(at), Qt::LeftButton,
                                      Qt::LeftButton, Qt::NoModifier);
        auto* release = new QMouseEvent(QEvent::MouseButtonRelease, at, stop->mapToGlobal(at), Qt::LeftButton,
                                        Qt::NoButton, Qt::NoModifier);
        Clock::time_point pressed{};
        std::thread user([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            pressed = Clock::now();
            QCoreApplication::postEvent(stop, press);
            QCoreApplication::postEvent(stop, release);
        });
        try {
            worstGap = std::max(worstGap, w.clickAndMeasureGap("btnLoadDict"));
        } catch (const std::runtime_error& refused) {
            std::fprintf(stderr, "%s\n", refused.what());
        }
        const auto ended = Clock::now();
        user.join();
        if (ended < pressed) {
            state.SkipWithError("the load ended before Stop was pressed");
            QCoreApplication::processEvents();
            break;
        }
        worstLatency = std::max(worstLatency, ms(ended - pressed));
        QCoreApplication::processEvents();
    }
    state.counters["lines_kept"] = w.window.engine().lngDictWords;
    state.counters["stop_latency_ms"] = worstLatency;
    reportGap(state, worstGap);
}
BENCHMARK(BM_WindowLoadStopLatency)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

void BM_EngineSpellCheck(benchmark::State& state)
{
    NullHost host;
    host.clock = wallClock;
    quilbex::Engine engine(host);
    engine.cdLoadDict.FileName = wordList();
    engine.btnLoadDictClick();
    engine.txtInput.Text = kInput;
    engine.chkSpell.Value = quilbex::CheckState::Checked;
    engine.chkShort.Value = quilbex::CheckState::Checked;
    engine.chkShortClick();
    for (auto _ : state)
        engine.btnFindClick();
    state.counters["found"] = engine.lngFound;
}
BENCHMARK(BM_EngineSpellCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

void BM_WindowSpellCheck(benchmark::State& state)
{
    Window w;
    w.dialogs.openAnswer = QString::fromStdString(wordList());
    w.find<QPushButton>("btnLoadDict")->click();
    w.setInput(kInput);
    w.tick("chkSpell", true);
    w.tick("chkShort", true);
    double worst = 0;
    for (auto _ : state)
        worst = std::max(worst, w.clickAndMeasureGap("btnFind"));
    state.counters["found"] = w.window.engine().lngFound;
    reportGap(state, worst);
}
BENCHMARK(BM_WindowSpellCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

// Spell Check recording a hundred million words: a list of 100,000,000 lines "a" searched for "a",
// Statistics on, seen from outside as well (Ping). Needs about 1.5 GB of memory; runs only with
// QUILBEX_BENCH_MANY_WORDS=1.
void BM_WindowSpellCheckRecordsManyWords(benchmark::State& state)
{
    if (qEnvironmentVariable("QUILBEX_BENCH_MANY_WORDS") != "1") {
        state.SkipWithError("set QUILBEX_BENCH_MANY_WORDS=1 (needs about 1.5 GB)");
        return;
    }
    constexpr int kWords = 100'000'000;
    const std::string path =
        QDir::temp().filePath(QStringLiteral("quilbex-many-words-%1.txt").arg(::getpid())).toStdString();
    {
        std::ofstream out(path, std::ios::binary);
        const std::string block = [] {
            std::string b;
            for (int i = 0; i < 1 << 20; ++i)
                b += "a\n";
            return b;
        }();
        for (int i = 0; i < kWords / (1 << 20); ++i)
            out << block;
        for (int i = 0; i < kWords % (1 << 20); ++i)
            out << "a\n";
    }
    Window w;
    w.dialogs.openAnswer = QString::fromStdString(path);
    w.find<QPushButton>("btnLoadDict")->click();
    std::remove(path.c_str());
    if (w.window.engine().lngDictWords != kWords) {
        state.SkipWithError("the list did not load whole");
        return;
    }
    w.setInput("a");
    w.tick("chkSpell", true);
    double worstGap = 0;
    double worstPing = 0;
    for (auto _ : state) {
        Ping ping;
        std::atomic<bool> running{true};
        std::thread outside([&] {
            while (running) {
                if (ping.answered.exchange(false)) {
                    ping.posted = Clock::now().time_since_epoch().count();
                    QCoreApplication::postEvent(&ping, new QEvent(QEvent::User));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        worstGap = std::max(worstGap, w.clickAndMeasureGap("btnFind"));
        running = false;
        outside.join();
        QCoreApplication::processEvents();
        worstPing = std::max(worstPing, ms(Clock::duration(ping.longest)));
        if (w.window.engine().lngFound != kWords)
            state.SkipWithError("not every word was recorded");
    }
    state.counters["found"] = w.window.engine().lngFound;
    state.counters["held_MB"] = static_cast<double>(w.window.engine().strFound.allocatedBytes()) / 1e6;
    state.counters["longest_unanswered_ms"] = worstPing;
    reportGap(state, worstGap);
}
BENCHMARK(BM_WindowSpellCheckRecordsManyWords)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

} // namespace
