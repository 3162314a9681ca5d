#include "core/KArray.h"
#include "core/KBag.h"
#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "core/KMemory.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int32_t kMaxStoredGrowSize = 65536;

int32_t directValue(void* slot) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(slot)); }
void* directSlot(int32_t value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); }

void putBigEndian(unsigned char* out, int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    out[0] = static_cast<unsigned char>(v >> 24);
    out[1] = static_cast<unsigned char>(v >> 16);
    out[2] = static_cast<unsigned char>(v >> 8);
    out[3] = static_cast<unsigned char>(v);
}

int32_t getBigEndian(const unsigned char* in)
{
    return static_cast<int32_t>((static_cast<uint32_t>(in[0]) << 24) | (static_cast<uint32_t>(in[1]) << 16)
        | (static_cast<uint32_t>(in[2]) << 8) | static_cast<uint32_t>(in[3]));
}

}

// Section 1: the slot count (long), the direct flag (one byte), then the
// slots: 32-bit values, or for each object its class ID (0 for an empty
// slot) followed by the object's own block.
void KArray::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, KArray::getStaticClass());
    writer.newSection(1);
    F.writeLong(size);
    F.writeBool(isDirect);
    if (isDirect) {
        auto* bytes = size > 0 ? static_cast<unsigned char*>(KMemory::allocate(static_cast<uint32_t>(size) * 4, false)) : nullptr;
        if (bytes) {
            for (int32_t i = 0; i < size; ++i)
                putBigEndian(bytes + 4 * i, directValue(data[i]));
            F.write(bytes, size * 4);
            KMemory::dispose(bytes);
        } else {
            for (int32_t i = 0; i < size; ++i)
                F.writeLong(directValue(data[i]));
        }
    } else {
        for (int32_t i = 0; i < size; ++i) {
            KThing* element = static_cast<KThing*>(data[i]);
            KClass* elementClass = element && element->isOwnClassRegistered() ? element->getClass() : nullptr;
            if (element && !elementClass)
                reportError(28, "void KArray::writeToFile(KFile& F, long Ver)");
            // An element without a class is stored as an empty slot, so that
            // the block stays readable.
            if (!elementClass) {
                F.writeLong(0);
                continue;
            }
            F.writeLong(elementClass->getID());
            element->writeToFile(F, 1);
        }
    }
    writer.end();
}

void KArray::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, KArray::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1 && reader.fits(5)) {
        int32_t stored = 0;
        bool direct = false;
        F.readLong(stored);
        F.readBool(direct);
        // Every slot takes at least four bytes of the section.
        if (reader.fits(static_cast<int64_t>(stored) * 4)) {
            // What the array held before does not survive the read.
            setSize(0);
            isDirect = direct;
            setSize(stored);
            if (size == stored && direct) {
                auto* bytes = stored > 0 ? static_cast<unsigned char*>(KMemory::allocate(static_cast<uint32_t>(stored) * 4, false)) : nullptr;
                if (bytes) {
                    F.read(bytes, stored * 4);
                    for (int32_t i = 0; i < stored; ++i)
                        data[i] = directSlot(getBigEndian(bytes + 4 * i));
                    KMemory::dispose(bytes);
                } else {
                    for (int32_t i = 0; i < stored; ++i) {
                        int32_t value = 0;
                        F.readLong(value);
                        data[i] = directSlot(value);
                    }
                }
            } else if (size == stored) {
                int32_t position = 0;
                int32_t leftOut = 0;
                for (int32_t i = 0; i < stored; ++i) {
                    if (!reader.fits(4))
                        break;
                    int32_t classID = 0;
                    F.readLong(classID);
                    if (classID == 0) {
                        position += 1;
                        continue;
                    }
                    // One look-up answers both whether and how to read it.
                    if (KClass* elementClass = KClassReader::readableClass(classID)) {
                        if (KThing* element = KClassReader::readObject(F, *elementClass))
                            putAt(*element, position);
                        position += 1;
                        continue;
                    }
                    KClassReader::skipBlock(F);
                    if (KReadTolerance::mode == KReadTolerance::KeepEmpty) {
                        position += 1;
                        emptiedCount += 1;
                        KReadTolerance::emptiedElements += 1;
                    } else if (KReadTolerance::mode == KReadTolerance::Strict) {
                        reportError(28, "void KArray::readFromFile(KFile& F)");
                        position += 1;
                    } else {
                        leftOut += 1;
                        droppedCount += 1;
                        KReadTolerance::mismatchedBlocks += 1;
                    }
                }
                if (leftOut > 0)
                    setSize(stored - leftOut);
            }
        }
    }
    reader.skipSection();
    reader.end();
}

// Section 1: the array block of all slots (spare ones empty), then the item
// count, the grow size and the minimum size (longs).
void KBag::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, KBag::getStaticClass());
    writer.newSection(1);
    KArray::writeToFile(F, 1);
    F.writeLong(items);
    F.writeLong(growSize);
    F.writeLong(minSize);
    writer.end();
}

void KBag::readFromFile(KFile& F)
{
    droppedCount = 0;
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, KBag::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1) {
        KArray::readFromFile(F);
        items = 0;
        if (reader.fits(12)) {
            int32_t storedItems = 0, storedGrow = 0, storedMin = 0;
            F.readLong(storedItems);
            F.readLong(storedGrow);
            F.readLong(storedMin);
            // In 64 bits: a stored count may be any long.
            const int64_t used = int64_t(storedItems) - droppedCount;
            if (used >= 0 && used <= getSlotCount()) {
                items = static_cast<int32_t>(used);
                // Sizes from the file are kept only within what the stored
                // bag itself shows, so a later growth or shrink cannot be
                // made to allocate without bound.
                growSize = std::clamp(storedGrow, 1, kMaxStoredGrowSize);
                minSize = std::clamp(storedMin, 0, getSlotCount());
                // The spare capacity holds nothing, whatever the file said.
                for (int32_t i = items; i < getSlotCount(); ++i)
                    KArray::resetAt(i);
            } else {
                // More items than slots: nothing of the bag can be trusted.
                KClassReader::markUnreadable(F);
                setSize(0);
            }
        } else {
            setSize(0);
        }
    }
    reader.skipSection();
    reader.end();
}
