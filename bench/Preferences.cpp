// Setting n preference values one by one, at three sizes ten times apart,
// against Qt's settings object in the same run: the time should grow in
// proportion to n, and stay within twice Qt's at 10,000 values. Only the
// setting is timed, not making, saving or freeing the group.
#include "core/KString.h"
#include "kernel/KFrameworkRegistration.h"
#include "kernel/KPreferences.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSettings>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Every other value is a number, the rest texts, under names made up front.
std::vector<KString> namesOf(int64_t count)
{
    std::vector<KString> names;
    char name[32];
    for (int64_t i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "Value%lld", static_cast<long long>(i));
        names.emplace_back(name);
    }
    return names;
}

void BM_KPreferencesSet(benchmark::State& state)
{
    const int64_t count = state.range(0);
    const std::vector<KString> names = namesOf(count);
    for (auto _ : state) {
        state.PauseTiming();
        auto group = std::make_unique<KPreferences>();
        state.ResumeTiming();
        for (int64_t i = 0; i < count; ++i) {
            const KString& name = names[static_cast<size_t>(i)];
            if (i % 2)
                group->setLong(name, int32_t(i));
            else
                group->setString(name, name);
        }
        benchmark::DoNotOptimize(group->hasValue(names.back()));
        state.PauseTiming();
        group.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_QSettingsSet(benchmark::State& state)
{
    const int64_t count = state.range(0);
    std::vector<QString> names;
    for (const KString& name : namesOf(count))
        names.push_back(QString::fromLatin1(name.getText(), name.getLength()));
    std::error_code ignored;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ignored)
        ? std::filesystem::path("/dev/shm")
        : std::filesystem::temp_directory_path();
    const std::filesystem::path file
        = base / ("kelvaro-bench-settings-" + std::to_string(::getpid()) + ".ini");
    const QString path = QString::fromStdString(file.string());
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(file, ignored);
        auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
        settings->beginGroup(QStringLiteral("MainPreferences"));
        state.ResumeTiming();
        for (int64_t i = 0; i < count; ++i) {
            const QString& name = names[static_cast<size_t>(i)];
            if (i % 2)
                settings->setValue(name, int(i));
            else
                settings->setValue(name, name);
        }
        benchmark::DoNotOptimize(settings->contains(names.back()));
        state.PauseTiming();
        // Its destructor writes the file: not part of setting.
        settings.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove(file, ignored);
    state.SetItemsProcessed(state.iterations() * count);
}

// Other programs on a shared machine only ever add time: the least of the
// repetitions is the figure to compare; the median and the most show the
// spread.
void repeated(benchmark::internal::Benchmark* b)
{
    b->Repetitions(7)
        ->ComputeStatistics(
            "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics(
            "max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
        ->ReportAggregatesOnly(true);
}

BENCHMARK(BM_KPreferencesSet)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(repeated);
BENCHMARK(BM_QSettingsSet)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Apply(repeated);

} // namespace

int main(int argc, char** argv)
{
    // Qt's settings post their write-back to the application, as in a program.
    QCoreApplication app(argc, argv);
    registerFrameworkClasses();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
