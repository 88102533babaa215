// Saved-state store costs: reads and writes in memory, the per-frame commit, flush, and loading a store.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/prefs/pref_store.h"

namespace {

namespace fs = std::filesystem;
using engine::PrefStore;

// The benchmarks with 10000 in their names spell this number out, so a change here calls for
// renaming them; the item counts follow by themselves.
constexpr int kKeys = 10'000;

// A throwaway data folder under the system temp folder.
class BenchFolder {
public:
    // The random number in the name keeps two runs from sharing a folder. If the folder can't be
    // created, create_directories throws.
    BenchFolder() {
        std::random_device random;
        path_ = fs::temp_directory_path() / ("mudroad-prefs-bench-" + std::to_string(random()));
        fs::create_directories(path_);
    }
    // Passing an error_code keeps a failed delete from throwing out of the destructor. Each
    // benchmark declares the folder before its store, so the store is destroyed first and the
    // folder goes after it.
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Keys are built ahead of the timed loops, so joining strings is not measured.
std::vector<std::string> MakeKeys() {
    std::vector<std::string> keys;
    keys.reserve(kKeys);
    for (int i = 0; i < kKeys; ++i) keys.push_back("AnimalRewardedLevel" + std::to_string(i));
    return keys;
}

void BM_ReadIntExisting(benchmark::State& state) {
    auto store = PrefStore::InMemory();
    const auto keys = MakeKeys();
    // Fills the store first, so the timed read looks up one key among 10,001.
    for (int i = 0; i < kKeys; ++i) store->writeInt(keys[i], i);
    store->writeInt("CoinsData", 841);
    for (auto _ : state) benchmark::DoNotOptimize(store->readInt("CoinsData"));
}
BENCHMARK(BM_ReadIntExisting);

void BM_ReadString(benchmark::State& state) {
    auto store = PrefStore::InMemory();
    store->writeString("SelectedMode", "AnimalTransportMode");
    for (auto _ : state) benchmark::DoNotOptimize(store->readString("SelectedMode"));
}
BENCHMARK(BM_ReadString);

// Writes to a store on disk: memory plus dirty tracking, no disk work until the commit.
void BM_WriteInt(benchmark::State& state) {
    BenchFolder folder;
    auto store = PrefStore::Open(folder.path());
    int32_t coins = 0;
    // Counting up means no write repeats the value already held.
    for (auto _ : state) store->writeInt("CoinsData", ++coins);
}
BENCHMARK(BM_WriteInt);

void BM_CommitPendingNothingDirty(benchmark::State& state) {
    BenchFolder folder;
    auto store = PrefStore::Open(folder.path());
    store->writeInt("CoinsData", 1);
    // Writes out the one change, so the timed commits find nothing pending.
    store->flush();
    for (auto _ : state) store->commitPending();
}
BENCHMARK(BM_CommitPendingNothingDirty);

void BM_CommitPending10000Dirty(benchmark::State& state) {
    BenchFolder folder;
    auto store = PrefStore::Open(folder.path());
    const auto keys = MakeKeys();
    int32_t round = 0;
    for (auto _ : state) {
        // The writes that make the keys dirty stay outside the timing. A new round number gives
        // every key a changed value: all 1 in the first pass, all 2 in the second.
        state.PauseTiming();
        ++round;
        for (int i = 0; i < kKeys; ++i) store->writeInt(keys[i], round);
        state.ResumeTiming();
        store->commitPending();
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_CommitPending10000Dirty)->Unit(benchmark::kMillisecond);

// Same load as BM_CommitPending10000Dirty with flush() in place of commitPending(), so the two
// times compare directly.
void BM_Flush10000Dirty(benchmark::State& state) {
    BenchFolder folder;
    auto store = PrefStore::Open(folder.path());
    const auto keys = MakeKeys();
    int32_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (int i = 0; i < kKeys; ++i) store->writeInt(keys[i], round);
        state.ResumeTiming();
        store->flush();
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_Flush10000Dirty)->Unit(benchmark::kMillisecond);

// Opening a data folder whose store holds 10,000 keys (ints and strings), and closing it again.
void BM_Open10000Keys(benchmark::State& state) {
    BenchFolder folder;
    {
        // The inner scope closes this store before the timed loop opens the same folder again.
        auto store = PrefStore::Open(folder.path());
        const auto keys = MakeKeys();
        for (int i = 0; i < kKeys; ++i) {
            // Every fourth key holds a string: 2,500 strings and 7,500 ints.
            if (i % 4 == 0) {
                store->writeString(keys[i], "value " + std::to_string(i));
            } else {
                store->writeInt(keys[i], i);
            }
        }
        store->flush();
    }
    for (auto _ : state) {
        auto store = PrefStore::Open(folder.path());
        benchmark::DoNotOptimize(store->size());
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_Open10000Keys)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Has to come before any benchmark runs, which is why this file has its own main instead of
    // BENCHMARK_MAIN.
    engine::Debug::SetEchoToStderr(false);
    benchmark::Initialize(&argc, argv);
    // Initialize takes out the flags it knows; anything left over ends the program with 1 before a
    // benchmark starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
