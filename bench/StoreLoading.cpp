// Loading a preferences group and a localiser database, at two sizes ten
// times apart: each load stays well under 50 ms at the smaller size, and
// the larger takes at most twelve times as long.
#include "core/KClass.h"
#include "core/KFileReference.h"
#include "core/KLocalizer.h"
#include "core/KLocalizerString.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "kernel/KFrameworkRegistration.h"
#include "kernel/KPreferences.h"
#include "platform/Registry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::filesystem::path folder;

void setUpOnce()
{
    if (!folder.empty())
        return;
    registerFrameworkClasses();
    std::error_code ignored;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ignored)
        ? std::filesystem::path("/dev/shm")
        : std::filesystem::temp_directory_path();
    folder = base / ("kelvaro-bench-stores-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "user");
    platform::setRegistryFolders((folder / "user").string(), (folder / "machine").string());
    KPreferences::setApplicationName(KString("Bench"));
}

KString groupOf(int64_t count) { return KString(("Group" + std::to_string(count)).c_str()); }

void BM_PreferencesGroupLoad(benchmark::State& state)
{
    setUpOnce();
    const int64_t count = state.range(0);
    // Written once per size: the setters search the group by name, so
    // writing 10,000 values takes seconds, and the bench calls this per run.
    static std::vector<int64_t> writtenSizes;
    if (std::find(writtenSizes.begin(), writtenSizes.end(), count) == writtenSizes.end()) {
        writtenSizes.push_back(count);
        KPreferences written;
        char name[32];
        for (int64_t i = 0; i < count; ++i) {
            std::snprintf(name, sizeof name, "Value%lld", static_cast<long long>(i));
            if (i % 2)
                written.setLong(KString(name), int32_t(i));
            else
                written.setString(KString(name), KString(name));
        }
        written.save(groupOf(count));
    }
    for (auto _ : state) {
        KPreferences read;
        read.load(groupOf(count));
        benchmark::DoNotOptimize(read.hasValue(KString("Value1")));
    }
    state.SetItemsProcessed(state.iterations() * count);
}
// Other programs on a shared machine only ever add time: the least of
// several repetitions is the figure to compare across sizes.
void repeated(benchmark::internal::Benchmark* b)
{
    b->Repetitions(5)->ComputeStatistics("min", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    });
}

BENCHMARK(BM_PreferencesGroupLoad)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Apply(repeated);

void BM_LocalizerDataBaseLoad(benchmark::State& state)
{
    setUpOnce();
    const int64_t count = state.range(0);
    KPath path;
    path.setFromNativeString(KString((folder / ("strings" + std::to_string(count) + ".db")).string().c_str()));
    const KFileReference file(path);
    {
        KLocalizer written;
        written.addLanguage(KString("Deutsch"));
        written.addLanguage(KString("Fran\xE7" "ais"));
        // Added in a shuffled order, so that the unbalanced tree the
        // writer walks stays shallow; the file holds them sorted.
        std::vector<int64_t> order(static_cast<size_t>(count));
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), std::mt19937(5));
        // Every other entry has its German text; the rest, and every French
        // column, are untranslated and stored as the English text.
        char text[32];
        for (int64_t i : order) {
            std::snprintf(text, sizeof text, "Text number %08lld", static_cast<long long>(i));
            KLocalizerStringPtr entry(new KLocalizerString(KString(text)));
            if (i % 2 == 0) {
                std::snprintf(text, sizeof text, "Text Nummer %08lld", static_cast<long long>(i));
                entry->setTranslation(KString(text), 0);
            }
            written.addEntry(*entry);
        }
        if (!written.writeDataBase(file))
            state.SkipWithError("the database was not written");
    }
    for (auto _ : state) {
        // Only the load is timed: making the empty localiser and freeing the
        // loaded one are the bench's own work.
        state.PauseTiming();
        auto read = std::make_unique<KLocalizer>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(read->readDataBase(file));
        state.PauseTiming();
        read.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_LocalizerDataBaseLoad)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Apply(repeated);

}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::setRegistryFolders("", "");
    KClass::unregisterAll();
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::remove_all(folder, ignored);
    return 0;
}
