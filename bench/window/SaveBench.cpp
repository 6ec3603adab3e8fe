// Save Output of the largest run there is, beside one plain write() of the same bytes, and how
// long the event loop goes without a pass while the save runs on its thread.

#include "SaveOutput.h"

#include <engine/FileReplacement.h>
#include <engine/FoundText.h>

#include <QAbstractEventDispatcher>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t kWords = 9864100;
constexpr std::size_t kBytes = 108505108;

// Ten letters with shorter words, as the run leaves them: nothing stored, made again on saving.
const quilbex::FoundWords kLargest = quilbex::FoundWords::arrangements("", "abcdefghij", true, kWords);

struct Folder
{
    QTemporaryDir dir;
    std::string problem = dir.isValid() ? "" : "no temporary folder";
    // The same words as one block of memory, for the yardstick only.
    std::string text = quilbex::FoundTextReader::wholeText(kLargest);
};

Folder& folder()
{
    static const auto f = std::make_unique<Folder>();
    if (f->problem.empty() && f->text.size() != kBytes)
        f->problem = "the words take " + std::to_string(f->text.size()) + " bytes";
    return *f;
}

void setBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kBytes));
}

bool savedWhole(const QString& path)
{
    return QFile(path).size() == static_cast<qint64>(kBytes);
}

// The save itself, on the calling thread, words made as they are written.
void BM_SaveFoundWords(benchmark::State& state)
{
    Folder& f = folder();
    if (!f.problem.empty()) {
        state.SkipWithError(f.problem.c_str());
        return;
    }
    const QString path = f.dir.filePath("saved.txt");
    for (auto _ : state) {
        const SaveResult result = saveFoundWords(path, kLargest);
        if (!result.ok) {
            state.SkipWithError(result.errorString.toStdString().c_str());
            break;
        }
    }
    if (!savedWhole(path))
        state.SkipWithError("the saved file has the wrong size");
    setBytes(state);
}

// The same with the named temporary that stands in where a filesystem has no unnamed files.
void BM_SaveFoundWordsNamedTemporary(benchmark::State& state)
{
    quilbex::FileReplacement::setUnnamedTemporaryAllowed(false);
    BM_SaveFoundWords(state);
    quilbex::FileReplacement::setUnnamedTemporaryAllowed(true);
}

// As the window does it: on a thread of its own, the event loop running meanwhile. A timer asks
// for a pass every millisecond; the longest time between two of its ticks is the longest the
// window went without answering.
void BM_SaveWhileResponsive(benchmark::State& state)
{
    Folder& f = folder();
    if (!f.problem.empty()) {
        state.SkipWithError(f.problem.c_str());
        return;
    }
    const QString path = f.dir.filePath("saved.txt");
    double worstGap = 0;
    for (auto _ : state) {
        Clock::time_point last = Clock::now();
        Clock::duration longest{};
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const auto now = Clock::now();
            longest = std::max(longest, now - last);
            last = now;
        });
        tick.start();
        const SaveResult result = saveWhileResponsive(nullptr, path, kLargest);
        longest = std::max(longest, Clock::now() - last);
        tick.stop();
        worstGap = std::max(worstGap, std::chrono::duration<double, std::milli>(longest).count());
        if (!result.ok) {
            state.SkipWithError(result.errorString.toStdString().c_str());
            break;
        }
    }
    if (!savedWhole(path))
        state.SkipWithError("the saved file has the wrong size");
    state.counters["max_gap_ms"] = worstGap;
    setBytes(state);
}

// The yardstick: the same bytes into a file of the same folder with one plain write; with
// durable set, followed by fdatasync, as any save that survives a crash must be.
void plainWrite(benchmark::State& state, bool durable)
{
    Folder& f = folder();
    if (!f.problem.empty()) {
        state.SkipWithError(f.problem.c_str());
        return;
    }
    const QByteArray path = QFile::encodeName(f.dir.filePath("plain.txt"));
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const ssize_t written = fd >= 0 ? ::write(fd, f.text.data(), f.text.size()) : -1;
        const bool synced = !durable || (fd >= 0 && ::fdatasync(fd) == 0);
        const bool closed = fd >= 0 && ::close(fd) == 0;
        if (written != static_cast<ssize_t>(kBytes) || !synced || !closed) {
            state.SkipWithError("the plain write failed");
            break;
        }
    }
    setBytes(state);
}

void BM_PlainWrite(benchmark::State& state)
{
    plainWrite(state, false);
}

void BM_PlainWriteDurable(benchmark::State& state)
{
    plainWrite(state, true);
}

BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(7);
BENCHMARK(BM_PlainWriteDurable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(7);
BENCHMARK(BM_SaveFoundWords)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(7);
BENCHMARK(BM_SaveFoundWordsNamedTemporary)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(7);
BENCHMARK(BM_SaveWhileResponsive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(7);

} // namespace
