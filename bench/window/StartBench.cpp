// Start-up: from exec to the window mapped on the X display, the real program beside a minimal
// Qt Widgets window with one line edit (this benchmark's own binary, started with
// --minimal-window). Meant to run under Xvfb with QT_QPA_PLATFORM=xcb. The program keeps its
// font choice in a cache folder of the benchmark's own: BM_StartProgram starts as every start
// after the first does, BM_StartProgramFirstTime with the cache emptied before each start.

#include "WindowMapped.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string ownBinary()
{
    std::string path(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    path.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return path;
}

// XDG_CACHE_HOME for the programs started, made on first use and removed at exit.
const std::filesystem::path& cacheHome()
{
    static const std::filesystem::path home = [] {
        std::string name = (std::filesystem::temp_directory_path() / "quilbex-start-bench-XXXXXX").string();
        if (!mkdtemp(name.data()))
            return std::filesystem::path();
        setenv("XDG_CACHE_HOME", name.c_str(), 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(cacheHome(), ignored);
        });
        return std::filesystem::path(name);
    }();
    return home;
}

const std::filesystem::path fontCache()
{
    return cacheHome() / "quilbex" / "fonts";
}

// Unless the cache holds a choice, starts this build once, untimed, and lets it run until it has
// kept one.
bool keepFontChoice()
{
    if (std::filesystem::exists(fontCache()))
        return true;
    const char* program = QUILBEX_PROGRAM;
    const pid_t child = fork();
    if (child == 0) {
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    bool kept = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!kept && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        kept = std::filesystem::exists(fontCache());
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return kept;
}

enum class Cache { Kept, Emptied };

void measureStart(benchmark::State& state, const std::vector<std::string>& command, Cache cache = Cache::Kept)
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || std::strcmp(platform, "xcb") != 0) {
        state.SkipWithError("needs QT_QPA_PLATFORM=xcb and an X display");
        return;
    }
    if (cacheHome().empty()) {
        state.SkipWithError("cannot make a cache folder");
        return;
    }
    if (cache == Cache::Kept && !keepFontChoice()) {
        state.SkipWithError("the program kept no font choice");
        return;
    }
    for (auto _ : state) {
        if (cache == Cache::Emptied)
            std::filesystem::remove(fontCache());
        std::string error;
        const double ms = msUntilWindowMapped(command, &error);
        if (ms < 0) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(ms / 1000);
    }
}

void BM_StartProgram(benchmark::State& state)
{
    measureStart(state, {QUILBEX_PROGRAM});
}
BENCHMARK(BM_StartProgram)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(25);

void BM_StartProgramFirstTime(benchmark::State& state)
{
    measureStart(state, {QUILBEX_PROGRAM}, Cache::Emptied);
}
BENCHMARK(BM_StartProgramFirstTime)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(25);

// Another build of the program, named by QUILBEX_BENCH_OTHER_PROGRAM (skipped without it), to
// compare two builds in one run.
void BM_StartOtherBuild(benchmark::State& state)
{
    const char* other = std::getenv("QUILBEX_BENCH_OTHER_PROGRAM");
    if (!other || !*other) {
        state.SkipWithError("QUILBEX_BENCH_OTHER_PROGRAM names no program");
        return;
    }
    measureStart(state, {other});
}
BENCHMARK(BM_StartOtherBuild)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(25);

void BM_StartMinimalQtWindow(benchmark::State& state)
{
    measureStart(state, {ownBinary(), "--minimal-window"});
}
BENCHMARK(BM_StartMinimalQtWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(25);

} // namespace
