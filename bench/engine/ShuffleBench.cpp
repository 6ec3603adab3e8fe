#include "NullHost.h"
#include "engine/Engine.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

// The yardstick: the same words in the same order, each appended with CR LF to one buffer
// sized up front, with nothing else going on.
struct Reference
{
    const char* letters;
    int n;
    bool shorter;
    char build[16];
    bool used[16] = {};
    char* out;

    void emit(int len)
    {
        std::memcpy(out, build, len);
        out += len;
        *out++ = '\r';
        *out++ = '\n';
    }

    void generate(int depth)
    {
        if (depth > 0 && shorter && depth < n)
            emit(depth);
        if (depth == n) {
            emit(depth);
            return;
        }
        for (int i = 0; i < n; ++i) {
            if (used[i])
                continue;
            used[i] = true;
            build[depth] = letters[i];
            generate(depth + 1);
            used[i] = false;
        }
    }
};

std::size_t expectedBytes(bool shorter)
{
    return shorter ? 108505108u : 10u * 3628800 + 2 * 3628800 - 2;
}

void BM_Reference(benchmark::State& state)
{
    const bool shorter = state.range(0) != 0;
    for (auto _ : state) {
        // A fresh buffer each time: both sides pay for touching new memory, as a real run does.
        state.PauseTiming();
        auto* buffer = new char[expectedBytes(shorter) + 2];
        state.ResumeTiming();
        Reference ref{"abcdefghij", 10, shorter, {}, {}, buffer};
        ref.generate(0);
        benchmark::DoNotOptimize(buffer);
        benchmark::ClobberMemory();
        state.PauseTiming();
        if (static_cast<std::size_t>(ref.out - buffer) != expectedBytes(shorter) + 2)
            state.SkipWithError("reference wrote the wrong amount");
        delete[] buffer;
        state.ResumeTiming();
    }
    state.counters["words"] = shorter ? 9864100 : 3628800;
}

void BM_Start(benchmark::State& state)
{
    const bool shorter = state.range(0) != 0;
    NullHost host;
    for (auto _ : state) {
        state.PauseTiming();
        {
            // A fresh engine each time, so every run pays for its own found list.
            quilbex::Engine e(host);
            e.txtInput.Text = "abcdefghij";
            e.chkShort.Value = shorter ? quilbex::CheckState::Checked : quilbex::CheckState::Unchecked;
            e.chkShortClick();
            state.ResumeTiming();
            e.Start();
            state.PauseTiming();
            if (e.lngFound != (shorter ? 9864100 : 3628800) || e.strFound.size() != e.lngFound)
                state.SkipWithError("wrong result");
            // An arrangement run keeps no words of its own.
            state.counters["found_list_bytes"] = static_cast<double>(e.strFound.allocatedBytes());
        }
        state.ResumeTiming();
    }
    state.counters["words"] = shorter ? 9864100 : 3628800;
}

// The yardstick of the found list's cost: merely filling a freshly allocated buffer the size of
// the largest run's saved text, page faults and all.
void BM_MemsetFresh(benchmark::State& state)
{
    const std::size_t bytes = expectedBytes(true);
    for (auto _ : state) {
        state.PauseTiming();
        auto* buffer = new char[bytes];
        state.ResumeTiming();
        std::memset(buffer, 'x', bytes);
        benchmark::DoNotOptimize(buffer);
        benchmark::ClobberMemory();
        state.PauseTiming();
        delete[] buffer;
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_MemsetFresh)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(9);
BENCHMARK(BM_Reference)->Arg(1)->Arg(0)->ArgName("shorter")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Start)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("shorter")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(9);
