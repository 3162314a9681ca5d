#include "tape/MediaElementFixture.h"

#include "tape/StoryRounds.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator keeps freed blocks in quarantine: there only
// the rounds and their threads are checked.
constexpr bool kMemoryChecked = false;
#else
constexpr bool kMemoryChecked = true;
#endif

// The allocator's bytes in use and the resident size, measured after the
// allocator gave back the free pages it holds: free space a busier moment
// left is no growth, what cannot be given back is. The heap's extent is no
// measure: the pages given back inside it still count there, and one block
// kept past a burst of work holds it wide by megabytes.
struct Memory {
    double inUse = 0;
    double resident = 0;
    double heap = 0; // in use, less the blocks mapped on their own
};

double heapInUse() { return double(mallinfo2().uordblks); }

Memory memoryNow()
{
    malloc_trim(0);
    Memory m;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            m.resident = 1024.0 * double(std::stol(line.substr(6)));
    const struct mallinfo2 info = mallinfo2();
    m.inUse = double(info.uordblks + info.hblkhd);
    m.heap = double(info.uordblks);
    return m;
}

// What stays of a figure over some rounds: the least of them. Work still
// going on at a round's end (a sentence still spoken, more of it when the
// machine is loaded) only adds to a round's figure.
double floorOf(const std::vector<Memory>& rounds, size_t from, size_t count, double Memory::*figure)
{
    double least = rounds[from].*figure;
    for (size_t i = from; i < from + count; ++i)
        least = std::min(least, rounds[i].*figure);
    return least;
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The threads of this process now.
std::set<int> threadIds()
{
    std::set<int> ids;
    for (const auto& t : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(std::atoi(t.path().filename().c_str()));
    return ids;
}

class LongStoryMemoryTest : public MediaElementFixture {
protected:
    // Plays the tape until the pause ending the given round has started,
    // noting every thread seen and the most heap in use on the way; false
    // when it did not come within its time.
    bool playUntilRound(size_t round)
    {
        return runWhile([&] {
            const std::set<int> now = threadIds();
            seen.insert(now.begin(), now.end());
            peakHeap = std::max(peakHeap, heapInUse());
            return tape->isPlaying() && !(tape->hasPlayingObject() && &tape->getPlayingObject() == ends[round]);
        }, 30.0 * double(round + 1)) && tape->isPlaying();
    }

    std::vector<TapeObject*> ends; // the pause of each round
    std::set<int> seen;
    double peakHeap = 0;
};

}

// A story of many rounds, each of new elements, played as the player
// plays it: past the first rounds, neither the allocator's bytes in use nor
// the resident size go on growing with the rounds (a speaker holding its
// sound for the life of its element grew them by 150 KB a round), and no
// thread is made per element (with a worker thread of its own for each
// sound, what the workers freed stayed in the allocator's per-thread arenas
// and the player's resident size grew all along).
TEST_F(LongStoryMemoryTest, RoundsAfterTheFirstLeaveMemoryFlatAndMakeNoThreads)
{
    // The later rounds play each of the ten transitions once.
    constexpr size_t kWarmRounds = 2;
    constexpr size_t kLaterRounds = 10;
    // The floors compared: of the first and of the last rounds measured.
    constexpr size_t kFloorRounds = 3;
    // A transition's page-sized pictures are mapped and unmapped on their
    // own: otherwise the allocator's moving threshold takes them from the
    // heap once the first is freed, and which of them share its top then
    // (the effects differ, and so does the order of frees on a loaded
    // machine) moves the figures by megabytes either way. Such blocks still
    // count while they are in use.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // Nor may two threads meeting in the allocator on a loaded machine make
    // it open an arena of its own, which holds a megabyte or two at once:
    // threads made per element are counted below instead.
    mallopt(M_ARENA_MAX, 1);
    storyrounds::writePicture(folder / "Picture.BMP");
    storyrounds::writeSound(folder / "Bell.WAV", 0.2);
    for (size_t i = 0; i < 1 + kWarmRounds + kLaterRounds; ++i)
        ends.push_back(
            &storyrounds::addRound(*tape, int32_t(i % 10), folder / "Picture.BMP", folder / "Bell.WAV", int(i)));
    tape->setPosition(0);
    // Every transition in turn, each quick.
    tape->setTimerInterval(1);
    tape->start(0);
    ASSERT_TRUE(playUntilRound(kWarmRounds));
    // The end of the last warm round, then of each later round, and what
    // each later round had in use while it played above what it began with.
    std::vector<Memory> rounds { memoryNow() };
    std::vector<double> work;
    const std::set<int> earlyThreads = seen;
    for (size_t r = 1; r <= kLaterRounds; ++r) {
        peakHeap = 0;
        ASSERT_TRUE(playUntilRound(kWarmRounds + r));
        work.push_back(peakHeap - rounds.back().heap);
        rounds.push_back(memoryNow());
    }
    tape->stop();

    size_t made = 0;
    for (int id : seen)
        made += earlyThreads.count(id) == 0;
    EXPECT_LT(made, kLaterRounds / 2) << "threads made in the later rounds: not one per element";
    // One round's work is the measure, not the first round's growth (which
    // is mostly what the process starts once, and little when other tests
    // ran before): all the later rounds together keep less in use and
    // resident than one round works with (a speaker holding its sound kept
    // that much every two or three rounds).
    const double roundWork = medianOf(work);
    const size_t last = rounds.size() - kFloorRounds;
    const double laterInUse = floorOf(rounds, last, kFloorRounds, &Memory::inUse)
        - floorOf(rounds, 0, kFloorRounds, &Memory::inUse);
    const double laterResident = floorOf(rounds, last, kFloorRounds, &Memory::resident)
        - floorOf(rounds, 0, kFloorRounds, &Memory::resident);
    ::testing::Message figures;
    figures << "a round's work: " << roundWork / 1024 << " KB; later rounds (in use, resident, KB):";
    for (const Memory& m : rounds)
        figures << " " << (m.inUse - rounds[0].inUse) / 1024 << "/"
                << (m.resident - rounds[0].resident) / 1024;
    SCOPED_TRACE(figures);
    if (kMemoryChecked) {
        ASSERT_GT(roundWork, 0.0);
        EXPECT_LT(laterInUse, roundWork);
        EXPECT_LT(laterResident, roundWork);
    }
}
