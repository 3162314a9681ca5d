#pragma once

// Raw blocks of bytes from the kernel's heap; failures are reported.
#include <cstdint>

class KMemory {
public:
    static void* allocate(uint32_t size, bool zeroFill = false);
    static void dispose(void* block);
    static void copy(const void* source, void* destination, uint32_t count);
    static void clear(void* block, uint32_t count);
    static bool compare(const void* a, const void* b, int32_t count);
    static unsigned long long getFreeMemory();
};
