/*
 * Keeps one heap buffer and its size in step, and moves its bytes to and from streams and whole
 * files. New sizes, copies and loads go through allocateBytes, which frees the old buffer before
 * asking for another, so a failure leaves the block empty rather than with its former content. The
 * stored form is a length followed by the bytes, while saveToFile writes the bytes alone.
 */
#include "core/KMemoryBlock.h"

#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "core/KMemory.h"

#include <cstdint>

K_DEFINE_CLASS(KMemoryBlock)

KMemoryBlock::KMemoryBlock(const KMemoryBlock& other) : KThing(other) { copyFrom(other); }

KMemoryBlock::~KMemoryBlock() { freeBytes(); }

void KMemoryBlock::freeBytes()
{
    // An empty block has no buffer, and dispose would report an error for null.
    if (data)
        KMemory::dispose(data);
    data = nullptr;
    size = 0;
}

bool KMemoryBlock::allocateBytes(int32_t Size)
{
    freeBytes();
    if (Size <= 0)
        return false;
    data = static_cast<unsigned char*>(KMemory::allocate(static_cast<uint32_t>(Size), false));
    if (!data)
        return false;
    // Set only once the buffer exists, so a failed allocation keeps size 0.
    size = Size;
    return true;
}

void KMemoryBlock::copyFrom(const KMemoryBlock& other)
{
    // Copying a block to itself would free the source bytes before they are read.
    if (&other == this)
        return;
    if (allocateBytes(other.size))
        KMemory::copy(other.data, data, static_cast<uint32_t>(size));
}

unsigned char* KMemoryBlock::getData(int32_t Offset) const
{
    if (Offset < 0 || Offset >= size)
        return nullptr;
    return data + Offset;
}

KMemoryBlock& KMemoryBlock::setSize(int32_t Size)
{
    allocateBytes(Size);
    return *this;
}

void KMemoryBlock::putData(int32_t Offset, const void* Source, int32_t Count)
{
    if (!Source || Count < 0 || Offset < 0 || Offset >= size)
        return;
    // Added in 64 bits because the sum can pass the 32-bit range. With size 8, Offset 6 and Count
    // 3 give 9, so nothing is copied.
    if (static_cast<int64_t>(Offset) + Count > size)
        return;
    KMemory::copy(Source, data + Offset, static_cast<uint32_t>(Count));
}

bool KMemoryBlock::saveToResource(const KFileReference&, int16_t)
{
    return size == 0;
}

bool KMemoryBlock::loadFromResource(int16_t)
{
    freeBytes();
    return false;
}

bool KMemoryBlock::loadFromModuleResource(const KFileReference&, int16_t)
{
    freeBytes();
    return false;
}

// Section 1: the size (long), then the bytes as they are.
void KMemoryBlock::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, KMemoryBlock::getStaticClass());
    writer.newSection(1);
    F.writeLong(size);
    if (size > 0)
        F.write(data, size);
    writer.end();
}

void KMemoryBlock::readFromFile(KFile& F)
{
    freeBytes();
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, KMemoryBlock::getStaticClass(), version, sections);
    reader.nextSection(tag);
    // The length itself takes 4 bytes, so a shorter section leaves the block empty.
    if (tag == 1 && reader.fits(4)) {
        int32_t stored = 0;
        F.readLong(stored);
        // The bytes must lie inside the section before any are allocated.
        if (stored != 0 && reader.fits(stored) && allocateBytes(stored))
            F.read(data, size);
    }
    // Moves past whatever was not read, such as the bytes of a length that was refused.
    reader.skipSection();
    reader.end();
}

bool KMemoryBlock::saveToFile(const KFileReference& Ref)
{
    KFile file(Ref);
    file.create();
    file.open();
    if (!file.isOpen())
        return false;
    if (size > 0)
        file.write(data, size);
    file.close();
    return true;
}

bool KMemoryBlock::loadFromFile(const KFileReference& Ref)
{
    // Freed before the file is opened, so a file that cannot be opened also leaves the block
    // empty.
    freeBytes();
    KFile file(Ref);
    file.open();
    if (!file.isOpen())
        return false;
    bool whole = true;
    const uint32_t n = file.getSize();
    // A file beyond the block's 32-bit size cannot be held: it loads empty.
    if (n > 0 && n <= static_cast<uint32_t>(INT32_MAX) && allocateBytes(static_cast<int32_t>(n))) {
        // A short read drops the partial content, so the caller gets false and an empty block.
        if (file.read(data, size) != size) {
            freeBytes();
            whole = false;
        }
    }
    file.close();
    return whole;
}
