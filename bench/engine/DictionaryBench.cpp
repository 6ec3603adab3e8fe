#include "engine/Engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kLines = 1'000'001;

class NullHost : public quilbex::Host
{
public:
    void yield() override
    {
        if (onYield)
            onYield();
    }
    double secondsSinceMidnight() override { return 0; }
    void (*onYield)() = nullptr;
};

// Two word lists of kLines random lowercase words of 3 to 12 letters, written once per run of
// the benchmarks: one in alphabetical order (grouped by first letter, as shipped word lists
// are) and the same words shuffled.
class WordLists
{
public:
    static const WordLists& get()
    {
        static const WordLists lists;
        return lists;
    }

    std::string sorted;
    std::string shuffled;
    std::vector<std::string> words; // in the sorted file's order

private:
    WordLists()
    {
        // Rough English letter frequencies, per ten thousand, for every letter after the first,
        // and rough first-letter shares of a dictionary.
        const std::array<double, 26> letters{817, 149, 278, 425, 1270, 223, 202, 609, 697, 15, 77, 403, 241,
                                             675, 751, 193, 10,  599, 633, 906, 276, 98,  236, 15,  197, 7};
        const std::array<double, 26> firsts{60, 55, 90, 55, 40, 40, 35, 40, 35, 10, 12, 35, 55,
                                            25, 30, 80, 5,  55, 110, 55, 30, 15, 30, 2, 5,  5};
        std::mt19937_64 rng(20240601);
        std::discrete_distribution<int> next(letters.begin(), letters.end());
        std::discrete_distribution<int> first(firsts.begin(), firsts.end());
        std::uniform_int_distribution<int> length(3, 12);
        words.reserve(kLines);
        for (int i = 0; i < kLines; ++i) {
            std::string w(1, static_cast<char>('a' + first(rng)));
            for (int n = length(rng); static_cast<int>(w.size()) < n;)
                w += static_cast<char>('a' + next(rng));
            words.push_back(std::move(w));
        }
        std::sort(words.begin(), words.end());
        const auto dir = std::filesystem::temp_directory_path();
        sorted = (dir / ("quilbex-bench-sorted-" + std::to_string(::getpid()) + ".txt")).string();
        shuffled = (dir / ("quilbex-bench-shuffled-" + std::to_string(::getpid()) + ".txt")).string();
        write(sorted, words);
        std::vector<std::string> mixed = words;
        std::shuffle(mixed.begin(), mixed.end(), rng);
        write(shuffled, mixed);
    }
    ~WordLists()
    {
        std::remove(sorted.c_str());
        std::remove(shuffled.c_str());
    }

    static void write(const std::string& file, const std::vector<std::string>& lines)
    {
        std::string bytes;
        for (const std::string& line : lines) {
            bytes += line;
            bytes += "\r\n";
        }
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
};

// The yardstick: the whole file read into one string, then cut into views at CR or LF,
// skipping empty lines, with nothing else going on.
std::vector<std::string_view> readAndSplit(const std::string& file, std::string& bytes)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    ::fstat(fd, &st);
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            if (i > start)
                lines.emplace_back(bytes.data() + start, i - start);
            start = i + 1;
        }
    }
    if (start < bytes.size())
        lines.emplace_back(bytes.data() + start, bytes.size() - start);
    return lines;
}

void BM_ReadAndSplit(benchmark::State& state)
{
    const WordLists& lists = WordLists::get();
    {
        std::string bytes;
        if (readAndSplit(lists.sorted, bytes).size() != kLines) {
            state.SkipWithError("the yardstick read the wrong number of lines");
            return;
        }
    }
    for (auto _ : state) {
        std::string bytes;
        auto lines = readAndSplit(lists.sorted, bytes);
        benchmark::DoNotOptimize(lines.data());
        benchmark::ClobberMemory();
    }
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_ReadAndSplit)->Unit(benchmark::kMillisecond);

void loadBenchmark(benchmark::State& state, const std::string& file)
{
    const auto& words = WordLists::get().words;
    std::array<std::int32_t, 27> index{};
    for (int k = 25; k >= 0; --k) {
        const auto at = std::lower_bound(words.begin(), words.end(), std::string(1, static_cast<char>('a' + k)));
        index[k] = static_cast<std::int32_t>(at - words.begin());
    }
    index[26] = kLines;
    NullHost host;
    quilbex::Engine engine(host);
    engine.cdLoadDict.FileName = file;
    if (!engine.btnLoadDictClick().ok() || engine.lngDictWords != kLines || engine.lngLetterIndex != index) {
        state.SkipWithError("the load went wrong");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.btnLoadDictClick());
        benchmark::ClobberMemory();
    }
    state.counters["lines"] = kLines;
}

void BM_LoadDictionary(benchmark::State& state)
{
    loadBenchmark(state, WordLists::get().sorted);
}
BENCHMARK(BM_LoadDictionary)->Unit(benchmark::kMillisecond);

// The same words out of letter order: the load then also groups them.
void BM_LoadDictionaryUnsorted(benchmark::State& state)
{
    loadBenchmark(state, WordLists::get().shuffled);
}
BENCHMARK(BM_LoadDictionaryUnsorted)->Unit(benchmark::kMillisecond);

// Stop pressed at the first yield of a load of the whole list: the load ends after 100 lines.
quilbex::Engine* stoppingEngine = nullptr;

void BM_LoadStoppedAtFirstYield(benchmark::State& state)
{
    NullHost host;
    quilbex::Engine engine(host);
    stoppingEngine = &engine;
    host.onYield = [] { stoppingEngine->btnStopClick(); };
    engine.cdLoadDict.FileName = WordLists::get().sorted;
    engine.btnLoadDictClick();
    if (engine.lngDictWords != 100) {
        state.SkipWithError("the load did not stop");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.btnLoadDictClick());
    stoppingEngine = nullptr;
}
BENCHMARK(BM_LoadStoppedAtFirstYield)->Unit(benchmark::kMicrosecond);

// Spell Check of a 10-letter input with shorter words over the whole list, with statistics on
// (the window's default: a refresh and a yield every tenth position) and off; the cost is given
// per candidate examined.
void BM_SpellCheck(benchmark::State& state)
{
    const std::string input = "importance";
    const WordLists& lists = WordLists::get();
    NullHost host;
    quilbex::Engine engine(host);
    engine.cdLoadDict.FileName = lists.sorted;
    engine.btnLoadDictClick();
    engine.txtInput.Text = input;
    engine.chkSpell.Value = quilbex::CheckState::Checked;
    engine.chkShort.Value = quilbex::CheckState::Checked;
    engine.chkStats.Value = state.range(0) ? quilbex::CheckState::Checked : quilbex::CheckState::Unchecked;

    std::int64_t candidates = 0;
    std::array<int, 256> have{};
    for (char c : input)
        ++have[static_cast<unsigned char>(c)];
    std::int64_t expectedFound = 0;
    for (const std::string& w : lists.words) {
        if (input.find(w[0]) == std::string::npos)
            continue;
        ++candidates;
        std::array<int, 256> left = have;
        bool ok = w.size() <= input.size();
        for (std::size_t i = 0; ok && i < w.size(); ++i)
            ok = --left[static_cast<unsigned char>(w[i])] >= 0;
        expectedFound += ok;
    }
    engine.Start();
    if (engine.lngFound != expectedFound) {
        state.SkipWithError("the search found the wrong words");
        return;
    }

    for (auto _ : state) {
        engine.Start();
        benchmark::DoNotOptimize(engine.lngFound);
    }
    state.counters["candidates"] = static_cast<double>(candidates);
    state.counters["found"] = static_cast<double>(expectedFound);
    // Candidates per second, inverted: the time per candidate.
    state.counters["per_candidate"] = benchmark::Counter(
        static_cast<double>(candidates), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpellCheck)->ArgName("stats")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
