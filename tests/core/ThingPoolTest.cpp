#include "core/KThing.h"
#include "core/KThingPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <random>
#include <thread>
#include <vector>

namespace {

struct Live {
    unsigned char* block;
    std::size_t size;
    unsigned char fill;
};

void fillBlock(Live& l) { std::memset(l.block, l.fill, l.size); }

bool intact(const Live& l)
{
    return std::all_of(l.block, l.block + l.size, [&](unsigned char b) { return b == l.fill; });
}

// Blocks of every size, pooled and not, live side by side, die in a mixed
// order and are taken again: none overlaps another, each is aligned as
// operator new must give it, and a dead block's reuse leaves the living
// alone.
TEST(ThingPool, BlocksOfEverySizeStayApartThroughReuse)
{
    std::vector<Live> live;
    std::mt19937 random(7);
    for (std::size_t size = 1; size <= KThingPool::kLargestPooled + 40; ++size) {
        for (int copy = 0; copy < 3; ++copy) {
            Live l { static_cast<unsigned char*>(KThingPool::allocate(size)), size,
                static_cast<unsigned char>(live.size() * 31 + 1) };
            ASSERT_EQ(reinterpret_cast<uintptr_t>(l.block) % alignof(std::max_align_t), 0u) << size;
            fillBlock(l);
            live.push_back(l);
        }
    }
    for (int round = 0; round < 4; ++round) {
        std::shuffle(live.begin(), live.end(), random);
        const std::size_t half = live.size() / 2;
        for (std::size_t i = 0; i < half; ++i)
            KThingPool::release(live[i].block);
        live.erase(live.begin(), live.begin() + static_cast<std::ptrdiff_t>(half));
        for (const Live& l : live)
            ASSERT_TRUE(intact(l)) << l.size;
        for (std::size_t i = 0; i < half; ++i) {
            const std::size_t size = 1 + random() % (KThingPool::kLargestPooled + 40);
            Live l { static_cast<unsigned char*>(KThingPool::allocate(size)), size,
                static_cast<unsigned char>(round * 17 + i) };
            fillBlock(l);
            live.push_back(l);
        }
        for (const Live& l : live)
            ASSERT_TRUE(intact(l)) << l.size;
    }
    for (const Live& l : live)
        KThingPool::release(l.block);
    KThingPool::release(nullptr);
}

// Objects made on one thread die on another, in more than one list's worth,
// and a thread that ends leaves what it freed for the others.
TEST(ThingPool, ObjectsMayDieOnAnotherThread)
{
    constexpr int kCount = KThingPool::kListCap * 2 + 10;
    std::vector<KThing*> made(kCount);
    std::thread maker([&] {
        for (KThing*& t : made)
            t = new KThing();
    });
    maker.join();
    for (KThing* t : made) {
        ASSERT_TRUE(t->isOnHeap());
        ASSERT_EQ(t->getReferenceCount(), 1);
    }
    std::thread killer([&] {
        for (KThing* t : made)
            delete t;
    });
    killer.join();
    // Those blocks serve the objects made here now, whole.
    std::vector<KThing*> again(kCount);
    for (KThing*& t : again) {
        t = new KThing();
        ASSERT_TRUE(t->isOnHeap());
    }
    std::sort(again.begin(), again.end());
    EXPECT_EQ(std::adjacent_find(again.begin(), again.end()), again.end());
    for (KThing* t : again)
        delete t;
}

// Blocks handed out but not yet built are found by the object built in
// them in any order, more of them at once than plain data holds.
TEST(ThingPool, HeapMarkFoundForBlocksBuiltOutOfOrder)
{
    constexpr int kBlocks = 40;
    std::vector<void*> blocks;
    for (int i = 0; i < kBlocks; ++i)
        blocks.push_back(KThing::operator new(sizeof(KThing)));
    std::vector<int> order(kBlocks);
    for (int i = 0; i < kBlocks; ++i)
        order[i] = (i * 7) % kBlocks; // 7 and 40 share no factor: each once
    std::vector<KThing*> built(kBlocks);
    for (int i : order) {
        built[i] = ::new (blocks[i]) KThing();
        EXPECT_TRUE(built[i]->isOnHeap()) << i;
        KThing onStack;
        EXPECT_FALSE(onStack.isOnHeap());
    }
    for (KThing* t : built)
        delete t;
    KThing afterwards;
    EXPECT_FALSE(afterwards.isOnHeap());
}

}
