#include "tape/MediaElementFixture.h"

#include "tape/StoryRounds.h"

#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// Resident size and the allocator's bytes in use and held from the system.
struct Memory {
    long residentKb = 0;
    size_t inUse = 0;
    size_t held = 0;
};

// Measured after the allocator gave back what it holds free: free space
// it keeps from a busier moment (a loaded machine lets more elements' work
// overlap) is no growth, what it cannot give back is.
Memory memoryNow()
{
    malloc_trim(0);
    Memory m;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            m.residentKb = std::stol(line.substr(6));
    const struct mallinfo2 info = mallinfo2();
    m.inUse = info.uordblks + info.hblkhd;
    m.held = info.arena + info.hblkhd;
    return m;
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
    // noting every thread seen on the way; false when it did not come
    // within its time.
    bool playUntilRound(size_t round)
    {
        return runWhile([&] {
            const std::set<int> now = threadIds();
            seen.insert(now.begin(), now.end());
            return tape->isPlaying() && !(tape->hasPlayingObject() && &tape->getPlayingObject() == ends[round]);
        }, 30.0 * double(round + 1)) && tape->isPlaying();
    }

    std::vector<TapeObject*> ends; // the pause of each round
    std::set<int> seen;
};

}

// A story of many rounds, each of new elements, played as the player
// plays it: past the first rounds, neither the allocator's bytes in use nor
// those it holds from the system, nor the resident size, go on growing
// with the rounds (a speaker holding its sound for the life of its element
// grew them by a tenth of a megabyte a round), and no thread is made per
// element (with a worker thread of its own for each sound, what the
// workers freed stayed in the allocator's per-thread arenas and the
// player's resident size grew all along).
TEST_F(LongStoryMemoryTest, RoundsAfterTheFirstLeaveMemoryFlatAndMakeNoThreads)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator keeps freed blocks in quarantine: there only
    // the rounds and their threads are checked.
    constexpr size_t kWarmRounds = 2;
    constexpr size_t kLaterRounds = 8;
#else
    constexpr size_t kWarmRounds = 4;
    constexpr size_t kLaterRounds = 30;
#endif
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
    const Memory before = memoryNow();
    tape->start(0);
    ASSERT_TRUE(playUntilRound(0));
    const Memory first = memoryNow();
    ASSERT_TRUE(playUntilRound(kWarmRounds));
    const Memory early = memoryNow();
    const std::set<int> earlyThreads = seen;
    ASSERT_TRUE(playUntilRound(kWarmRounds + kLaterRounds));
    const Memory late = memoryNow();
    tape->stop();

    size_t made = 0;
    for (int id : seen)
        made += earlyThreads.count(id) == 0;
    EXPECT_LT(made, kLaterRounds / 4) << "threads made in the later rounds: not one per element";
#if !defined(__SANITIZE_ADDRESS__)
    // What the first round took is the measure: all the later rounds
    // together take less from the system and add less to the bytes in use
    // (a speaker kept per element added three times the first round's).
    const double firstHeld = double(first.held) - double(before.held);
    const double firstInUse = double(first.inUse) - double(before.inUse);
    const double laterHeld = double(late.held) - double(early.held);
    const double laterInUse = double(late.inUse) - double(early.inUse);
    const double laterResident = 1024.0 * double(late.residentKb - early.residentKb);
    SCOPED_TRACE(::testing::Message() << "first round: " << firstHeld / 1024 << " KB held, " << firstInUse / 1024
                                      << " KB in use; " << kLaterRounds << " later rounds: " << laterHeld / 1024
                                      << " KB held, " << laterInUse / 1024 << " KB in use, " << laterResident / 1024
                                      << " KB resident");
    ASSERT_GT(firstHeld, 0.0);
    EXPECT_LT(laterHeld, firstHeld);
    EXPECT_LT(laterResident, firstHeld);
    EXPECT_LT(laterInUse, firstInUse);
#else
    (void)before;
    (void)first;
    (void)early;
    (void)late;
#endif
}
