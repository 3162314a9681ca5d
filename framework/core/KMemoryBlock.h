#pragma once

#include "core/KClass.h"
#include "core/KThingPtr.h"

#include <cstdint>

class KFileReference;

// An owned, sized block of raw bytes. When the block holds no bytes its
// size is 0. Every operation that replaces the bytes frees the old ones
// first; the content of a newly sized block is undefined until filled.
class KMemoryBlock : public KThing {
    K_DECLARE_CLASS(KMemoryBlock)
    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;
public:
    KMemoryBlock() = default;
    KMemoryBlock(const KMemoryBlock& other);
    ~KMemoryBlock() override;
    KMemoryBlock& operator=(const KMemoryBlock& other)
    {
        copyFrom(other);
        return *this;
    }

    void copyFrom(const KMemoryBlock& other);
    int32_t getSize() const { return size; }
    // Null when Offset lies outside the block. Valid until the bytes are
    // replaced or the block dies.
    unsigned char* getData(int32_t Offset) const;
    // The old content is not kept; a size of 0 or less leaves the block empty.
    KMemoryBlock& setSize(int32_t Size);
    // Copies only when the whole range Offset .. Offset + Count lies inside.
    void putData(int32_t Offset, const void* Source, int32_t Count);

    // The whole content of a file: saving makes or empties it; loading an
    // empty file gives an empty block. False when the file cannot be opened
    // (or, for loading, read whole).
    bool saveToFile(const KFileReference& Ref);
    bool loadFromFile(const KFileReference& Ref);

    // Raw-data resources of program files: this platform's program files
    // carry none, so only storing an empty block succeeds (it changes
    // nothing); every load fails and leaves the block empty.
    bool saveToResource(const KFileReference& Ref, int16_t ID);
    bool loadFromResource(int16_t ID);
    bool loadFromModuleResource(const KFileReference& Ref, int16_t ID);

private:
    void freeBytes();
    // Empty on failure (reported by the memory service).
    bool allocateBytes(int32_t Size);

    unsigned char* data = nullptr;
    int32_t size = 0;
};

K_DECLARE_PTR(KMemoryBlock, KThingPtr);
