// Making the game's sounds at start: time per clip and the memory the samples take.
// Targets: every sound made in under 200 ms on one core (on its own thread, so the window's first
// frame never waits for it), and under 8 MB of samples held for the whole run.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "app/desktop/audio/sound_synth.h"

namespace {

void BM_Synthesize(benchmark::State& state, std::string_view name) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        desktop::SynthSound s = desktop::Synthesize(name, 44100);
        bytes = s.samples.size() * sizeof(s.samples[0]);
        benchmark::DoNotOptimize(s.samples.data());
    }
    state.counters["bytes"] = double(bytes);
}

void BM_SynthesizeAll(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (std::string_view name : desktop::SoundNames()) bytes += desktop::Synthesize(name, 44100).samples.size() * 2;
    }
    state.counters["bytes"] = double(bytes);
}

// The hum is made while it plays: one device buffer (1024 frames) per call on the audio thread.
void BM_EngineHumBuffer(benchmark::State& state) {
    desktop::EngineHum hum(44100);
    hum.Set(12, 0.5f, 1);
    std::int16_t buffer[2 * 1024];
    for (auto _ : state) {
        hum.Fill(buffer, 1024);
        benchmark::DoNotOptimize(buffer);
    }
}

const bool kRegistered = [] {
    for (std::string_view name : desktop::SoundNames())
        benchmark::RegisterBenchmark(("BM_Synthesize/" + std::string(name)).c_str(), BM_Synthesize, name)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

BENCHMARK(BM_SynthesizeAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineHumBuffer)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
