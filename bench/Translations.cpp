// The built-in translation tables: the time their fill takes at start-up,
// and lookups of every key afterwards against the same keys and texts in a
// std::map, with a localiser filled in key order and never rebalanced
// beside them. Prints the figures and their ratios; it is not a test.
#include "app/setup/BuiltInTranslations.h"
#include "core/KLocalizer.h"
#include "core/KLocalizerString.h"
#include "core/KString.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char* const kLanguages[] = { "Fran\xE7"
                                   "ais",
    "Italiano", "Deutsch", "English_KV" };

double bestNs(int Repeats, const std::function<void()>& Work)
{
    double best = 0;
    for (int r = 0; r < Repeats; ++r) {
        const auto start = Clock::now();
        Work();
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        best = r == 0 ? ns : std::min(best, ns);
    }
    return best;
}

KLocalizerPtr emptyLocalizer()
{
    KLocalizerPtr made(new KLocalizer());
    for (const char* language : kLanguages)
        made->addLanguage(KString(language));
    return made;
}

// As the start-up fills it.
KLocalizerPtr filledLocalizer()
{
    KLocalizerPtr made = emptyLocalizer();
    addProgramMessageTranslations(*made);
    addBuiltInTranslations1(*made);
    addBuiltInTranslations2(*made);
    addBuiltInTranslations3(*made);
    return made;
}

std::string textOf(const KString& S) { return std::string(S.getText() ? S.getText() : "", S.getLength()); }

} // namespace

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    constexpr int kRounds = 200;

    const double fillNs = bestNs(repeats, [] { filledLocalizer(); });

    KLocalizerPtr filled = filledLocalizer();
    filled->setLanguage(KString(kLanguages[0]));
    // The same entries, entered in ascending key order with no rebalance.
    KLocalizerPtr unbalanced = emptyLocalizer();
    std::map<std::string, std::array<std::string, 4>> map;
    std::vector<KString> keys;
    std::vector<std::string> mapKeys;
    filled->forEachEntry([&](const KLocalizerString& entry) {
        keys.emplace_back(entry);
        mapKeys.push_back(textOf(entry));
        auto& texts = map[textOf(entry)];
        for (int32_t c = 0; c < 4; ++c) {
            texts[c] = textOf(entry.getTranslation(c));
            unbalanced->setTranslation(entry, c, entry.getTranslation(c));
        }
    });
    unbalanced->setLanguage(KString(kLanguages[0]));
    // Asked in an order of no relation to the keys'.
    std::vector<size_t> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));

    const double lookups = static_cast<double>(kRounds) * static_cast<double>(order.size());
    size_t sink = 0;
    auto localizerNs = [&](KLocalizer& L) {
        return bestNs(repeats, [&] {
            for (int r = 0; r < kRounds; ++r)
                for (size_t i : order)
                    sink += L.translate(keys[i]).getLength();
        }) / lookups;
    };
    const double balancedNs = localizerNs(*filled);
    const double unbalancedNs = localizerNs(*unbalanced);
    // The map's side gives a text of its own as well, like translate().
    const double mapNs = bestNs(repeats, [&] {
        for (int r = 0; r < kRounds; ++r)
            for (size_t i : order) {
                const std::string text = map.find(mapKeys[i])->second[0];
                sink += text.size();
            }
    }) / lookups;

    std::printf("entries after the fill: %d\n", filled->getEntries().getCount());
    std::printf("fill at start-up: %.1f us\n", fillNs / 1000.0);
    std::printf("lookup after the fill: %.1f ns\n", balancedNs);
    std::printf("lookup in std::map: %.1f ns\n", mapNs);
    std::printf("lookup in a tree never rebalanced: %.1f ns\n", unbalancedNs);
    std::printf("ratio to std::map: %.2f (target within 3), never rebalanced %.2f\n", balancedNs / mapNs,
        unbalancedNs / mapNs);
    std::printf("(%zu)\n", sink % 10);
    return 0;
}
