#pragma once

#include "core/KClass.h"
#include "core/KThingPtr.h"

#include <cstdint>

// A set of bit numbers 0 to getSize() - 1, kept in a zero-filled block of
// 32-bit words that the set owns. Numbers outside the range are ignored by
// add and remove and read as clear; nothing here reports an error.
class KSet : public KThing {
    K_DECLARE_CLASS(KSet)
    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;
public:
    KSet();
    explicit KSet(uint32_t N);
    // A copy of Src's range and bits.
    KSet(const KSet& Src);
    ~KSet() override;

    // Deliberately keeps the target's size and bits: element copies rely on
    // their flags staying their own.
    KSet& operator=(const KSet&) { return *this; }

    // A new, all-clear block for N bits, also when N is the old size.
    void setSize(uint32_t N);
    uint32_t getSize() const { return size; }
    uint32_t getBitsPerWord() const { return bitsPerWord; }

    void add(uint32_t N);
    void remove(uint32_t N);
    bool has(uint32_t N) const;
    void removeAll();

private:
    void allocateFor(uint32_t N);
    bool inRange(uint32_t N) const { return N < size && N / bitsPerWord < capacityWords; }

    uint32_t size = 32;
    uint32_t bitsPerWord = 32;
    uint32_t* bits = nullptr;
    // Words in the block; a stored form may widen size beyond it.
    uint32_t capacityWords = 0;
};

K_DECLARE_PTR(KSet, KThingPtr);
