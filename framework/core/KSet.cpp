/*
 * Keeps a set of small numbers as single bits in an owned block, where size limits the valid
 * numbers and capacityWords the memory that may be touched.
 */
#include "core/KSet.h"

#include "core/KMemory.h"

K_DEFINE_CLASS(KSet)

KSet::KSet()
{
    allocateFor(size);
}

KSet::KSet(uint32_t N) : size(N)
{
    allocateFor(size);
}

KSet::KSet(const KSet& Src) : KThing(Src), size(Src.size), bitsPerWord(Src.bitsPerWord)
{
    allocateFor(size);
    // Size and block can disagree after reading a stored form, so only words present in both
    // blocks are copied.
    const uint32_t words = capacityWords < Src.capacityWords ? capacityWords : Src.capacityWords;
    if (bits && Src.bits)
        KMemory::copy(Src.bits, bits, words * 4);
}

KSet::~KSet()
{
    if (bits)
        KMemory::dispose(bits);
}

// N / 8 + 4 bytes, rounded up to whole words; on failure the block is empty
// and every number lies outside the range.
void KSet::allocateFor(uint32_t N)
{
    // For N = 100 this is (12 + 4 + 3) / 4 = 4 words, room for 128 bits.
    const uint32_t words = (N / 8 + 4 + 3) / 4;
    bits = static_cast<uint32_t*>(KMemory::allocate(words * 4, true));
    capacityWords = bits ? words : 0;
}

void KSet::setSize(uint32_t N)
{
    // allocateFor overwrites the pointer without releasing it.
    if (bits)
        KMemory::dispose(bits);
    bits = nullptr;
    size = N;
    allocateFor(N);
}

void KSet::add(uint32_t N)
{
    if (inRange(N))
        bits[N / bitsPerWord] |= 1u << (N % bitsPerWord);
}

void KSet::remove(uint32_t N)
{
    if (inRange(N))
        bits[N / bitsPerWord] &= ~(1u << (N % bitsPerWord));
}

bool KSet::has(uint32_t N) const
{
    return inRange(N) && (bits[N / bitsPerWord] & (1u << (N % bitsPerWord))) != 0;
}

void KSet::removeAll()
{
    if (bits)
        KMemory::clear(bits, capacityWords * 4);
}
