#include "core/KThingPool.h"

#include "core/KMemory.h"
#include "kernel/KNativeOS.h"

#include <atomic>
#include <mutex>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooling = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooling = false;
#else
constexpr bool kPooling = true;
#endif
#else
constexpr bool kPooling = true;
#endif

// Sizes go up in steps of 16; size class k holds objects of up to 16 k
// bytes, and class 0 marks a block taken from KMemory on its own.
constexpr std::size_t kGrain = 16;
constexpr uint32_t kClasses = KThingPool::kLargestPooled / kGrain;
// The header keeps the object aligned as operator new must.
constexpr std::size_t kHeaderSize = 16;

struct Header {
    uint32_t sizeClass;
};

// A dead block waiting on its list; the link lies where the object was.
struct FreeBlock {
    FreeBlock* next;
};

struct List {
    FreeBlock* head = nullptr;
    FreeBlock* tail = nullptr;
    int32_t count = 0;

    void push(FreeBlock* b)
    {
        b->next = head;
        if (!head)
            tail = b;
        head = b;
        count += 1;
    }
    FreeBlock* pop()
    {
        FreeBlock* b = head;
        head = b->next;
        if (!head)
            tail = nullptr;
        count -= 1;
        return b;
    }
    // Takes every block of other, which is left empty.
    void take(List& other)
    {
        if (!other.head)
            return;
        if (!head) {
            *this = other;
        } else {
            tail->next = other.head;
            tail = other.tail;
            count += other.count;
        }
        other = List {};
    }
};

// Plain data, so that the common paths reach it without a guard.
struct ThreadCache {
    List lists[kClasses + 1];
    char* cut = nullptr;
    char* cutEnd = nullptr;
    bool armed = false;
    bool ended = false;
};
constinit thread_local ThreadCache cache {};

struct Stash {
    std::mutex lock;
    List lists[kClasses + 1];
    // Whether a list holds blocks, written under the lock and read without
    // it: a thread cutting fresh blocks one after another takes the lock
    // only when there is something to take. A stale answer costs one cut
    // block or one needless lock, never a block.
    std::atomic<bool> holds[kClasses + 1];
};
constinit Stash stash {};

// Made on a thread's first use of the pool; at the thread's end it leaves
// the thread's lists in the stash.
struct Reaper {
    bool live = false;
    ~Reaper()
    {
        std::lock_guard<std::mutex> hold(stash.lock);
        for (uint32_t k = 1; k <= kClasses; ++k) {
            stash.lists[k].take(cache.lists[k]);
            stash.holds[k].store(stash.lists[k].head != nullptr, std::memory_order_relaxed);
        }
        cache.ended = true;
    }
};
thread_local Reaper reaper;

void arm()
{
    cache.armed = true;
    reaper.live = true;
}

Header* headerOf(void* block)
{
    return reinterpret_cast<Header*>(static_cast<char*>(block) - kHeaderSize);
}

void* ownBlock(std::size_t size)
{
    if (size > UINT32_MAX - kHeaderSize)
        knsFatalError("KThing::operator new", "Out Of Memory!");
    auto* header = static_cast<Header*>(KMemory::allocateOrStop(static_cast<uint32_t>(size + kHeaderSize)));
    header->sizeClass = 0;
    return reinterpret_cast<char*>(header) + kHeaderSize;
}

void* cutBlock(uint32_t k)
{
    const std::size_t need = kHeaderSize + k * kGrain;
    if (!cache.cut || static_cast<std::size_t>(cache.cutEnd - cache.cut) < need) {
        cache.cut = static_cast<char*>(KMemory::allocateOrStop(KThingPool::kChunkSize));
        cache.cutEnd = cache.cut + KThingPool::kChunkSize;
    }
    auto* header = reinterpret_cast<Header*>(cache.cut);
    cache.cut += need;
    header->sizeClass = k;
    return reinterpret_cast<char*>(header) + kHeaderSize;
}

}

void* KThingPool::allocate(std::size_t Size)
{
    if constexpr (!kPooling) {
        if (Size > UINT32_MAX)
            knsFatalError("KThing::operator new", "Out Of Memory!");
        return KMemory::allocateOrStop(static_cast<uint32_t>(Size));
    }
    if (Size > kLargestPooled)
        return ownBlock(Size);
    const uint32_t k = Size == 0 ? 1 : static_cast<uint32_t>((Size + kGrain - 1) / kGrain);
    List& list = cache.lists[k];
    if (list.head)
        return list.pop();
    if (!cache.armed)
        arm();
    // A thread at its end no longer keeps lists.
    if (cache.ended)
        return ownBlock(Size);
    if (stash.holds[k].load(std::memory_order_relaxed)) {
        std::lock_guard<std::mutex> hold(stash.lock);
        list.take(stash.lists[k]);
        stash.holds[k].store(false, std::memory_order_relaxed);
    }
    if (list.head)
        return list.pop();
    return cutBlock(k);
}

void KThingPool::release(void* Block)
{
    if (!Block)
        return;
    if constexpr (!kPooling) {
        KMemory::dispose(Block);
        return;
    }
    Header* header = headerOf(Block);
    const uint32_t k = header->sizeClass;
    if (k == 0) {
        KMemory::dispose(header);
        return;
    }
    if (k > kClasses)
        knsFatalError("KThingPool::release", "Damaged object header");
    auto* dead = static_cast<FreeBlock*>(Block);
    if (cache.ended) {
        std::lock_guard<std::mutex> hold(stash.lock);
        stash.lists[k].push(dead);
        stash.holds[k].store(true, std::memory_order_relaxed);
        return;
    }
    if (!cache.armed)
        arm();
    List& list = cache.lists[k];
    list.push(dead);
    // A thread that only lets objects go passes them on to those that make
    // them.
    if (list.count > kListCap) {
        std::lock_guard<std::mutex> hold(stash.lock);
        stash.lists[k].take(list);
        stash.holds[k].store(true, std::memory_order_relaxed);
    }
}
