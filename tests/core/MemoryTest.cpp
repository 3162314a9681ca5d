/*
 * Checks KMemory's allocation, disposal, copying, clearing and comparing, and the errors it
 * reports. ErrorRecorder stands before the call under test and its list is compared whole, so an
 * extra report fails too. Running out of memory is tried in death tests, whose child process
 * limits its own address space and answers through its exit code.
 */
#include "core/KError.h"
#include "core/KMemory.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

// Limits the address space of a death test's child so that a large block
// cannot be had.
void limitAddressSpace()
{
    // 512 << 20 is 512 MiB. The limit stays for the rest of the process, so this belongs only in a
    // child that is about to exit.
    struct rlimit limit = {};
    limit.rlim_cur = limit.rlim_max = 512ull << 20;
    setrlimit(RLIMIT_AS, &limit);
}

// 3.75 GiB, which fits the 32-bit size but lies far above the limit.
constexpr uint32_t kHugeBlock = 0xF0000000u;

// Runs in the child, where the result can only leave as an exit code, so null and the single
// report are checked together.
bool allocationFailsAsReported()
{
    ErrorRecorder errors;
    void* block = KMemory::allocate(kHugeBlock);
    const std::vector<ErrorRecorder::Report> expected = { { 19, "KMemory::allocate" } };
    return block == nullptr && errors.reports() == expected;
}

bool sanitizerBuild()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

}

TEST(MemoryTest, AllocateGivesZeroFilledBlocksWhenAsked)
{
    auto* block = static_cast<unsigned char*>(KMemory::allocate(4096, true));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(std::all_of(block, block + 4096, [](unsigned char b) { return b == 0; }));
    KMemory::dispose(block);
}

TEST(MemoryTest, EmptyBlockIsABlock)
{
    ErrorRecorder errors;
    // A size of 0 still gives a pointer that is not null and has to be disposed of.
    void* block = KMemory::allocate(0);
    EXPECT_NE(block, nullptr);
    KMemory::dispose(block);
    EXPECT_TRUE(errors.empty());
}

TEST(MemoryTest, DisposingNullIsReported)
{
    ErrorRecorder errors;
    KMemory::dispose(nullptr);
    const std::vector<ErrorRecorder::Report> expected = { { 20, "KMemory::dispose" } };
    EXPECT_EQ(errors.reports(), expected);
}

TEST(MemoryTest, CopyBetweenOverlappingBlocksMatchesACopyThroughABuffer)
{
    struct Case {
        uint32_t from;
        uint32_t to;
        uint32_t count;
    };
    // clang-format off
    const Case cases[] = {{0, 3, 20}, {3, 0, 20}, {0, 1, 31}, {1, 0, 31}, {5, 5, 10}, {0, 16, 16}, {2, 7, 0}};
    // Covers overlap in both directions, a block onto itself, neighbours that just touch and a
    // count of 0. KMemory::copy takes the source first, unlike memcpy.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << "->" << c.to << " x" << c.count);
        std::vector<unsigned char> bytes(40);
        std::iota(bytes.begin(), bytes.end(), 1);
        std::vector<unsigned char> expected = bytes;
        std::vector<unsigned char> buffer(bytes.begin() + c.from, bytes.begin() + c.from + c.count);
        std::copy(buffer.begin(), buffer.end(), expected.begin() + c.to);
        KMemory::copy(bytes.data() + c.from, bytes.data() + c.to, c.count);
        EXPECT_EQ(bytes, expected);
    }
}

TEST(MemoryTest, ClearZeroesExactlyTheCount)
{
    std::vector<unsigned char> bytes(10, 0xAA);
    // Clears bytes 2 to 6; those on either side must keep 0xAA.
    KMemory::clear(bytes.data() + 2, 5);
    const std::vector<unsigned char> expected = {0xAA, 0xAA, 0, 0, 0, 0, 0, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(bytes, expected);
}

TEST(MemoryTest, CompareLooksAtTheFirstCountBytesOnly)
{
    const unsigned char a[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    struct Case {
        int differingByte; // -1: none
        int32_t count;
        bool equal;
    };
    // clang-format on
    // clang-format off
    const Case cases[] = {
        {-1, 9, true}, {-1, 0, true}, {0, 0, true}, {0, 1, false}, {3, 4, false}, {4, 4, true},
        {4, 5, false}, {5, 5, true}, {8, 9, false}, {8, 8, true}, {0, -3, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "differs at " << c.differingByte << ", count " << c.count);
        unsigned char b[sizeof a];
        std::memcpy(b, a, sizeof a);
        // Flipping a bit always makes the byte differ. A difference at byte 4 is missed with count
        // 4 and found with count 5; a count of 0 or less compares nothing and is equal.
        if (c.differingByte >= 0)
            b[c.differingByte] ^= 0x80;
        EXPECT_EQ(KMemory::compare(a, b, c.count), c.equal);
    }
    EXPECT_TRUE(KMemory::compare(a, a, 9));
}

TEST(MemoryTest, FreeMemoryIsReported) { EXPECT_GT(KMemory::getFreeMemory(), 0ull); }

using MemoryDeathTest = testing::Test;

TEST(MemoryDeathTest, FailedAllocationReportsOutOfMemoryAndGivesNull)
{
    if (sanitizerBuild())
        GTEST_SKIP() << "the sanitizer needs the address space";
    // Code 2 marks a failed check. _Exit skips the exit handlers the child shares with the test
    // program.
    EXPECT_EXIT(
        {
            limitAddressSpace();
            std::_Exit(allocationFailsAsReported() ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

TEST(MemoryDeathTest, AllocateOrStopNeverGivesNullEvenBeforeTheTable)
{
    if (sanitizerBuild())
        GTEST_SKIP() << "the sanitizer needs the address space";
    // Passes only if the child stops with code 1 and prints the message. Should the call return,
    // the child ends with 0 or crashes on a null block, and either fails the test.
    EXPECT_EXIT(
        {
            limitAddressSpace();
            setErrorMode(kErrorModeRemember);
            void* block = KMemory::allocateOrStop(kHugeBlock);
            // Not reached when the stop works.
            static_cast<unsigned char*>(block)[0] = 1;
            std::_Exit(0);
        },
        testing::ExitedWithCode(1), "KMemory::allocate: Out Of Memory!");
}
