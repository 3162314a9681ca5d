/*
 * Wraps the kernel's heap calls and turns a failed allocation or a null release into a numbered
 * error report. allocateOrStop builds on allocate and adds a fatal stop for the case where that
 * report returns. The byte helpers work on blocks the caller owns and keep no state.
 */
#include "core/KMemory.h"

#include "core/KError.h"
#include "kernel/KKernel.h"
#include "kernel/KNativeOS.h"

#include <cstring>

void* KMemory::allocate(uint32_t size, bool zeroFill)
{
    void* block = knsAllocateMemory(size, zeroFill);
    if (!block)
        reportError(19, "KMemory::allocate");
    return block;
}

void* KMemory::allocateOrStop(uint32_t size, bool zeroFill)
{
    void* block = allocate(size, zeroFill);
    // The report returns before the table exists and in callback mode;
    // a caller that cannot go on without the block must not see null.
    if (!block)
        knsFatalError("KMemory::allocate", "Out Of Memory!");
    return block;
}

void KMemory::dispose(void* block)
{
    if (!block) {
        reportError(20, "KMemory::dispose");
        return;
    }
    knsFreeMemory(block);
}

void KMemory::copy(const void* source, void* destination, uint32_t count)
{
    knsCopyMemory(source, destination, count);
}

void KMemory::clear(void* block, uint32_t count)
{
    if (block && count)
        std::memset(block, 0, count);
}

bool KMemory::compare(const void* a, const void* b, int32_t count)
{
    // Answered before the null test, so two null blocks are equal, and so is a null block against
    // another when count is 0 or less.
    if (a == b || count <= 0)
        return true;
    if (!a || !b)
        return false;
    const auto* left = static_cast<const unsigned char*>(a);
    const auto* right = static_cast<const unsigned char*>(b);
    const int32_t words = count / 4;
    for (int32_t i = 0; i < words; ++i, left += 4, right += 4) {
        if (std::memcmp(left, right, 4) != 0)
            return false;
    }
    // Both pointers now stand past the whole words: for count 10, two words are done and this
    // checks bytes 8 and 9.
    for (int32_t i = 0; i < count % 4; ++i) {
        if (left[i] != right[i])
            return false;
    }
    return true;
}

unsigned long long KMemory::getFreeMemory() { return knsGetFreeMemory(); }
