#include "core/KMemoryBlock.h"

#include "core/KMemory.h"

K_DEFINE_CLASS(KMemoryBlock)

KMemoryBlock::KMemoryBlock(const KMemoryBlock& other) : KThing(other) { copyFrom(other); }

KMemoryBlock::~KMemoryBlock() { freeBytes(); }

void KMemoryBlock::freeBytes()
{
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
    size = Size;
    return true;
}

void KMemoryBlock::copyFrom(const KMemoryBlock& other)
{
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
