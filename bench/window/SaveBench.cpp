#include "SaveOutput.h"

#include <engine/Engine.h>

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

class NullHost : public quilbex::Host
{
public:
    void yield() override {}
    double secondsSinceMidnight() override { return 0; }
};

constexpr std::int32_t kWords = 9864100;
constexpr std::size_t kBytes = 108505108;

// The words of the largest run there is: ten letters with shorter words, found once and kept.
struct LargestRun
{
    NullHost host;
    quilbex::Engine engine{host};
    QTemporaryDir dir;
    std::string problem;

    LargestRun()
    {
        engine.txtInput.Text = "abcdefghij";
        engine.chkShort.Value = quilbex::CheckState::Checked;
        engine.Start();
        if (engine.lngFound != kWords)
            problem = "the run recorded " + std::to_string(engine.lngFound) + " words";
        else if (engine.strFound.text().size() != kBytes)
            problem = "the words take " + std::to_string(engine.strFound.text().size()) + " bytes";
        else if (!dir.isValid())
            problem = "no temporary folder";
    }
    const std::string& text() const { return engine.strFound.text(); }
};

LargestRun& largestRun()
{
    static const auto run = std::make_unique<LargestRun>();
    return *run;
}

void setBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kBytes));
}

void BM_SaveFoundWords(benchmark::State& state)
{
    LargestRun& run = largestRun();
    if (!run.problem.empty()) {
        state.SkipWithError(run.problem.c_str());
        return;
    }
    const QString path = run.dir.filePath("saved.txt");
    for (auto _ : state) {
        const SaveResult result = saveFoundWords(path, run.text());
        if (!result.ok) {
            state.SkipWithError(result.errorString.toStdString().c_str());
            break;
        }
    }
    if (QFile(path).size() != static_cast<qint64>(kBytes))
        state.SkipWithError("the saved file has the wrong size");
    setBytes(state);
}

// The yardstick: the same bytes into a file of the same folder with one plain write.
void BM_PlainWrite(benchmark::State& state)
{
    LargestRun& run = largestRun();
    if (!run.problem.empty()) {
        state.SkipWithError(run.problem.c_str());
        return;
    }
    const QByteArray path = QFile::encodeName(run.dir.filePath("plain.txt"));
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const ssize_t written = fd >= 0 ? ::write(fd, run.text().data(), run.text().size()) : -1;
        const bool closed = fd >= 0 && ::close(fd) == 0;
        if (written != static_cast<ssize_t>(kBytes) || !closed) {
            state.SkipWithError("the plain write failed");
            break;
        }
    }
    setBytes(state);
}

BENCHMARK(BM_SaveFoundWords)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
