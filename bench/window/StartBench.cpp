// Start-up: from exec to the window mapped on the X display, the real program beside a minimal
// Qt Widgets window with one line edit (this benchmark's own binary, started with
// --minimal-window). Meant to run under Xvfb with QT_QPA_PLATFORM=xcb.

#include "WindowMapped.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string ownBinary()
{
    std::string path(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    path.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return path;
}

void measureStart(benchmark::State& state, const std::vector<std::string>& command)
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || std::strcmp(platform, "xcb") != 0) {
        state.SkipWithError("needs QT_QPA_PLATFORM=xcb and an X display");
        return;
    }
    for (auto _ : state) {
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
