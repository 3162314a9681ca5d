#pragma once

// Raw blocks of bytes from the kernel's heap; failures are reported.
#include <cstdint>

class KMemory {
public:
    // A failure reports 19 "KMemory::allocate" and returns null: fatal once
    // the error table exists, but before it (and in callback mode) the
    // report returns and the caller receives null.
    static void* allocate(uint32_t size, bool zeroFill = false);
    // As allocate, but never returns null: when the report returns, the
    // fatal stop ends the program. For callers that would otherwise write
    // into the block they asked for.
    static void* allocateOrStop(uint32_t size, bool zeroFill = false);
    // A null block reports 20 "KMemory::dispose" and frees nothing.
    static void dispose(void* block);
    // Overlapping blocks are copied correctly.
    static void copy(const void* source, void* destination, uint32_t count);
    static void clear(void* block, uint32_t count);
    // True when the first count bytes are equal; also for count 0 or the
    // same block twice.
    static bool compare(const void* a, const void* b, int32_t count);
    // Available physical memory plus available swap, in bytes.
    static unsigned long long getFreeMemory();
};
