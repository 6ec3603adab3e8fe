#include "../ReadAndSplit.h"
#include "NullHost.h"
#include "engine/Engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int kLines = 1'000'001;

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
        const std::array<double, 26> letters{817, 149, 278, 425, 1270, 223, 202, 609, 697, 15,  77, 403, 241,
                                             675, 751, 193, 10,  599,  633, 906, 276, 98,  236, 15, 197, 7};
        const std::array<double, 26> firsts{60, 55, 90, 55, 40, 40,  35, 40, 35, 10, 12, 35, 55,
                                            25, 30, 80, 5,  55, 110, 55, 30, 15, 30, 2,  5,  5};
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

const std::string kHugeList = "/usr/share/dict/american-english-huge";

// The lists the load benchmarks read, by argument: the generated list in letter order, the same
// words shuffled (the load then also regroups them), and the system's largest English list
// (Debian package wamerican-huge), whose capitals and accents also need regrouping.
const std::string& listFile(int which)
{
    switch (which) {
    case 0:
        return WordLists::get().sorted;
    case 1:
        return WordLists::get().shuffled;
    default:
        return kHugeList;
    }
}

void nameList(benchmark::internal::Benchmark* b)
{
    b->ArgName("list");
    for (int which = 0; which < 3; ++which)
        b->Arg(which);
}

bool listMissing(benchmark::State& state, const std::string& file)
{
    if (::access(file.c_str(), R_OK) == 0)
        return false;
    state.SkipWithError((file + " is missing (Debian package wamerican-huge)").c_str());
    return true;
}

std::size_t lineCount(const std::string& file)
{
    std::string bytes;
    return readAndSplit(file, bytes).size();
}

void BM_ReadAndSplit(benchmark::State& state)
{
    const std::string& file = listFile(static_cast<int>(state.range(0)));
    if (listMissing(state, file))
        return;
    const std::size_t lines = lineCount(file);
    for (auto _ : state) {
        std::string bytes;
        auto split = readAndSplit(file, bytes);
        benchmark::DoNotOptimize(split.data());
        benchmark::ClobberMemory();
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ReadAndSplit)->Apply(nameList)->Unit(benchmark::kMillisecond);

// Loads the file once, checking the lines and the letter index against the yardstick's split.
bool loadsRight(quilbex::Engine& engine, const std::string& file)
{
    std::string bytes;
    const auto lines = readAndSplit(file, bytes);
    std::array<std::int32_t, 27> index{};
    std::array<std::int32_t, 27> count{};
    for (std::string_view line : lines)
        ++count[quilbex::Dictionary::bucketOf(line)];
    for (int k = 1; k < 27; ++k)
        index[k] = index[k - 1] + count[k - 1];
    engine.cdLoadDict.FileName = file;
    if (!engine.btnLoadDictClick().ok() || engine.lngDictWords != static_cast<std::int32_t>(lines.size()))
        return false;
    // Lines that begin with no letter "a" to "z" come after the "z" lines: entry 26 ends those.
    return engine.lngLetterIndex == index;
}

void BM_LoadDictionary(benchmark::State& state)
{
    const std::string& file = listFile(static_cast<int>(state.range(0)));
    if (listMissing(state, file))
        return;
    NullHost host;
    quilbex::Engine engine(host);
    if (!loadsRight(engine, file)) {
        state.SkipWithError("the load went wrong");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.btnLoadDictClick());
        benchmark::ClobberMemory();
    }
    state.counters["lines"] = engine.lngDictWords;
}
BENCHMARK(BM_LoadDictionary)->Apply(nameList)->Unit(benchmark::kMillisecond);

std::size_t residentBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// The process's peak resident memory (VmHWM); resetPeak() sets it back to the present.
std::size_t peakResidentBytes()
{
    std::size_t kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (std::sscanf(line, "VmHWM: %zu kB", &kb) == 1)
                break;
        }
        std::fclose(f);
    }
    return kb * 1024;
}

void resetPeak()
{
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

struct Times
{
    double wallMs;
    double cpuMs;
};

Times now()
{
    timespec wall{};
    timespec cpu{};
    ::clock_gettime(CLOCK_MONOTONIC, &wall);
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return {wall.tv_sec * 1e3 + wall.tv_nsec / 1e6, cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The load beside its yardstick, taken in turns (which goes first alternates) so that both see
// the same machine; medians of kRounds each and their ratio. Then the memory a loaded list
// holds, as the list counts it and as the system sees it, beside the budget of the file's bytes,
// 8 bytes a line and 1 MiB.
void BM_LoadAgainstReadAndSplit(benchmark::State& state)
{
    constexpr int kRounds = 15;
    const std::string& file = listFile(static_cast<int>(state.range(0)));
    if (listMissing(state, file))
        return;
    NullHost host;
    quilbex::Engine engine(host);
    if (!loadsRight(engine, file)) {
        state.SkipWithError("the load went wrong");
        return;
    }
    // Each call timed by the wall clock and by the thread's CPU time (its own and the kernel's
    // work for it: reads and page faults), which other processes on a busy machine disturb less.
    std::vector<double> loadWall, loadCpu, yardstickWall, yardstickCpu;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            for (int turn = 0; turn < 2; ++turn) {
                const bool loading = (turn + round) % 2 == 0;
                const Times began = now();
                if (loading) {
                    benchmark::DoNotOptimize(engine.btnLoadDictClick());
                } else {
                    std::string bytes;
                    auto split = readAndSplit(file, bytes);
                    benchmark::DoNotOptimize(split.data());
                    benchmark::ClobberMemory();
                }
                const Times ended = now();
                (loading ? loadWall : yardstickWall).push_back(ended.wallMs - began.wallMs);
                (loading ? loadCpu : yardstickCpu).push_back(ended.cpuMs - began.cpuMs);
            }
        }
    }
    struct stat st;
    ::stat(file.c_str(), &st);
    const auto fileBytes = static_cast<double>(st.st_size);
    const double lines = engine.lngDictWords;

    // Memory: a fresh engine, no list, then one load.
    NullHost quiet;
    auto fresh = std::make_unique<quilbex::Engine>(quiet);
    const std::size_t before = residentBytes();
    resetPeak();
    fresh->cdLoadDict.FileName = file;
    fresh->btnLoadDictClick();
    const std::size_t after = residentBytes();
    const std::size_t peak = peakResidentBytes();

    state.counters["load_ms"] = median(loadWall);
    state.counters["yardstick_ms"] = median(yardstickWall);
    state.counters["ratio"] = median(loadWall) / median(yardstickWall);
    state.counters["load_cpu_ms"] = median(loadCpu);
    state.counters["yardstick_cpu_ms"] = median(yardstickCpu);
    state.counters["cpu_ratio"] = median(loadCpu) / median(yardstickCpu);
    state.counters["lines"] = lines;
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["held_MB"] = static_cast<double>(fresh->strDictionary.bytesHeld()) / 1e6;
    state.counters["budget_MB"] = (fileBytes + 8 * lines + 1024 * 1024) / 1e6;
    state.counters["rss_growth_MB"] = (static_cast<double>(after) - static_cast<double>(before)) / 1e6;
    state.counters["peak_growth_MB"] = (static_cast<double>(peak) - static_cast<double>(before)) / 1e6;
}
BENCHMARK(BM_LoadAgainstReadAndSplit)->Apply(nameList)->Iterations(1)->Unit(benchmark::kMillisecond);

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
