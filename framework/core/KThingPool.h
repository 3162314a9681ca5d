#pragma once

#include <cstddef>
#include <cstdint>

// The storage behind KThing::operator new. A document read makes and later
// drops tens of thousands of small objects; taking each from the heap and
// giving it back one by one costs more than reading it. Blocks of up to
// kLargestPooled bytes are cut from chunks of KMemory and, when their object
// dies, wait on a free list of their size for the next object of that size;
// larger blocks come from KMemory and go straight back.
//
// Every block carries a header naming its size, so a block may die on any
// thread: each thread keeps its own free lists, hands a list that grew past
// kListCap to a shared stash, and takes from the stash before cutting a new
// chunk; a thread that ends leaves its lists there. Chunks are kept for the
// run. Under AddressSanitizer every block comes from KMemory, so that the
// sanitizer still sees each object's life.
class KThingPool {
public:
    static constexpr std::size_t kLargestPooled = 256;
    static constexpr std::size_t kChunkSize = 0x10000;
    static constexpr int32_t kListCap = 4096;

    // Never null: a failure of KMemory stops the program as allocateOrStop
    // does.
    static void* allocate(std::size_t Size);
    // Block must come from allocate; null is ignored.
    static void release(void* Block);
};
