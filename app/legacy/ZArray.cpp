/*
 * Keeps a block of slots that hold either counted object references or plain 32-bit values, and
 * reads and writes it as part of a document. The direct flag says which member of the slot union
 * is valid, so it changes only while the array is empty. setSize is the one place that allocates
 * or frees the block. putAt and resetAt keep the reference counts right, while move, swap and
 * clearSlot shift raw slots and leave the counting to their caller.
 */
#include "app/legacy/ZArray.h"

#include "app/legacy/ZClass.h"
#include "app/legacy/ZFile.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// ZArray and ZBag are absent, so a plain array refuses them as slot contents while reading.
const char* const valueClasses[] = { "ZColor", "ZThing", "ZFile", "ZStyleInfo", "ZStyledText", "ZPoint",
    "ZRectangle", "ZSize", "ZString" };

}

ZArray::ZArray() = default;

ZArray::ZArray(const ZArray& Other)
    : ZThing()
{
    *this = Other;
}

ZArray& ZArray::operator=(const ZArray& Other)
{
    // Without this test, assigning an array to itself would release its own contents first.
    if (&Other == this)
        return *this;
    // Emptied while the old direct flag still holds, because the release has to know whether the
    // slots are objects or values.
    setSize(0);
    direct = Other.direct;
    swapped = Other.swapped;
    setSize(Other.count);
    // setSize leaves the count as it was when memory runs out; the array then stays empty.
    if (count != Other.count)
        return *this;
    for (int32_t i = 0; i < count; ++i) {
        if (direct)
            entries[i].value = Other.entries[i].value;
        else if (Other.entries[i].object)
            entries[i].object = ZThing::assign(Other.entries[i].object);
    }
    return *this;
}

ZArray::~ZArray() { setSize(0); }

ZClass* ZArray::getClass() const { return ZClass::findClass("ZArray"); }

void ZArray::checkIndex(int32_t Index, const char* Caption) const
{
    if (Index < 0 || Index >= count)
        zFatal(Caption, "Index Out Of Range");
}

void ZArray::checkIndirect(const char* Caption) const
{
    if (direct)
        zFatal(Caption, "Array Is Direct");
}

void ZArray::checkDirect(const char* Caption) const
{
    if (!direct)
        zFatal(Caption, "Array Is Not Direct");
}

// A negative or unchanged size does nothing. Going from 5 slots to 3 releases slots 3 and 4 and
// keeps the first three; going from 3 to 5 keeps all three and adds two empty ones.
void ZArray::setSize(int32_t N)
{
    if (N == count || N < 0)
        return;
    if (N == 0) {
        resetAll();
        std::free(entries);
        entries = nullptr;
        count = 0;
        return;
    }
    // The new block is obtained before anything is released, so a failed allocation leaves the
    // array as it was. calloc makes the added slots empty.
    auto* block = static_cast<Slot*>(std::calloc(static_cast<size_t>(N), sizeof(Slot)));
    if (!block) {
        zAlert("ZArray::setSize", "Warning! No Memory Left!");
        return;
    }
    for (int32_t i = N; i < count; ++i)
        resetAt(i);
    const int32_t kept = N < count ? N : count;
    // References move to the new block as raw bytes with their counts unchanged, which is why the
    // old block is freed without resetting its slots.
    if (kept > 0)
        std::memcpy(block, entries, static_cast<size_t>(kept) * sizeof(Slot));
    std::free(entries);
    entries = block;
    count = N;
}

void ZArray::setIsDirect(bool B)
{
    // A slot filled as one kind would be read as the other if the flag changed while slots exist.
    if (count != 0)
        zFatal("ZArray::setIsDirect", "Array Is In Use");
    direct = B;
}

ZThing* ZArray::operator[](int32_t Index) const
{
    checkIndex(Index, "ZArray::operator[]");
    checkIndirect("ZArray::operator[]");
    return entries[Index].object;
}

ZThing* ZArray::getAt(int32_t Index) const
{
    checkIndex(Index, "ZArray::getAt");
    checkIndirect("ZArray::getAt");
    return entries[Index].object;
}

int32_t ZArray::getDirectDataAt(int32_t Index) const
{
    checkIndex(Index, "ZArray::getDirectDataAt");
    checkDirect("ZArray::getDirectDataAt");
    return entries[Index].value;
}

void ZArray::putAt(ZThing* Object, int32_t Index)
{
    checkIndex(Index, "ZArray::putAt");
    checkIndirect("ZArray::putAt");
    if (Object && !Object->isOnHeap())
        zFatal("ZArray::putAt", "Object Not On Heap");
    ZThing* held = entries[Index].object;
    // The new reference is taken before the old one is given up, so putting back the object a slot
    // already holds does not drop its last reference in between.
    entries[Index].object = Object ? ZThing::assign(Object) : nullptr;
    ZThing::unassign(held);
}

void ZArray::putDirectDataAt(int32_t Value, int32_t Index)
{
    checkIndex(Index, "ZArray::putDirectDataAt");
    checkDirect("ZArray::putDirectDataAt");
    entries[Index].value = Value;
}

void ZArray::resetAt(int32_t Index)
{
    checkIndex(Index, "ZArray::resetAt");
    if (direct) {
        entries[Index].value = 0;
        return;
    }
    ZThing* held = entries[Index].object;
    // The slot is emptied before the release, so nothing that runs during the release finds the
    // old pointer here.
    entries[Index].object = nullptr;
    ZThing::unassign(held);
}

void ZArray::resetAll()
{
    for (int32_t i = 0; i < count; ++i)
        resetAt(i);
}

void ZArray::clearSlot(int32_t Index)
{
    if (direct)
        entries[Index].value = 0;
    else
        entries[Index].object = nullptr;
}

void ZArray::move(int32_t From, int32_t To, int32_t Count)
{
    checkIndex(From, "ZArray::move");
    checkIndex(To, "ZArray::move");
    // Written as subtractions so that a large Count cannot overflow. A Count of zero is fatal too,
    // so callers test for an empty run first.
    if (Count <= 0 || Count > count - From || Count > count - To)
        zFatal("ZArray::move", "Index Out Of Range");
    // The two ranges may overlap, so the run goes through a copy. Slots left behind keep their
    // pointers: move(1, 2, 2) turns a, b, c, d into a, b, b, c, and the caller must deal with the
    // doubled b and the overwritten d.
    std::vector<Slot> run(entries + From, entries + From + Count);
    std::memcpy(entries + To, run.data(), static_cast<size_t>(Count) * sizeof(Slot));
}

void ZArray::swap(int32_t A, int32_t B)
{
    checkIndex(A, "ZArray::swap");
    checkIndex(B, "ZArray::swap");
    const Slot s = entries[A];
    entries[A] = entries[B];
    entries[B] = s;
}

// Compares addresses, not contents. Null finds the first empty slot.
int32_t ZArray::findIndexOf(const ZThing* Object) const
{
    checkIndirect("ZArray::findIndexOf");
    for (int32_t i = 0; i < count; ++i)
        if (entries[i].object == Object)
            return i;
    return -1;
}

bool ZArray::acceptsSlotClass(const ZClass& Record) const
{
    for (const char* name : valueClasses)
        if (Record.getName() == name)
            return true;
    return false;
}

bool ZArray::readArrayPart(ZFile& F)
{
    int32_t version = 0;
    if (!ZClass::readClassInfo(ZClass::findClass("ZArray"), F, &version))
        return false;
    int32_t n = 0;
    uint8_t isDirectByte = 0;
    F.readLong(n);
    F.readByte(isDirectByte);
    if (version == 2) {
        // Before version 2 the stream has no such byte, and the flag keeps whatever setSwapped
        // gave it.
        uint8_t swappedByte = swapped ? 1 : 0;
        F.readByte(swappedByte);
        swapped = swappedByte != 0;
    }
    // Every slot takes four bytes at least, a tag or a value.
    if (!F.expect(int64_t(n) * 4))
        return false;
    setSize(0);
    direct = isDirectByte != 0;
    setSize(n);
    // Catches a negative count, which setSize ignores, as well as a failed allocation.
    if (count != n) {
        F.setDamaged();
        return false;
    }
    if (direct) {
        std::vector<uint8_t> bytes(static_cast<size_t>(n) * 4);
        F.readBytes(bytes.data(), n * 4);
        if (!F.isGood())
            return false;
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t* b = bytes.data() + 4 * i;
            // Unswapped values are as the old little-endian memory held them.
            const uint32_t v = swapped
                ? (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3])
                : (uint32_t(b[3]) << 24) | (uint32_t(b[2]) << 16) | (uint32_t(b[1]) << 8) | uint32_t(b[0]);
            entries[i].value = static_cast<int32_t>(v);
        }
        return true;
    }
    for (int32_t i = 0; i < n; ++i) {
        int32_t tag = 0;
        F.readLong(tag);
        if (!F.isGood())
            return false;
        // Tag 0 stands for an empty slot, which setSize has already left null.
        if (tag == 0)
            continue;
        ZClass* record = ZClass::findClass(tag);
        if (!record || !acceptsSlotClass(*record)) {
            F.setDamaged();
            return false;
        }
        ZThing* made = record->createObject();
        made->read(F);
        // The slot is its only holder now.
        putAt(made, i);
        // Tested only after putAt, so an object whose reading broke off already belongs to the
        // array and is released with it.
        if (!F.isGood())
            return false;
    }
    return true;
}

void ZArray::read(ZFile& F) { readArrayPart(F); }

// Must mirror readArrayPart field by field. The count is the number of slots, so a bag's spare
// slots are written as well.
void ZArray::writeArrayPart(ZFile& F)
{
    ZClass::writeClassInfo(ZClass::findClass("ZArray"), F);
    F.writeLong(count);
    F.writeByte(direct ? 1 : 0);
    F.writeByte(swapped ? 1 : 0);
    if (direct) {
        std::vector<uint8_t> bytes(static_cast<size_t>(count) * 4);
        for (int32_t i = 0; i < count; ++i) {
            const auto v = static_cast<uint32_t>(entries[i].value);
            uint8_t* b = bytes.data() + 4 * i;
            if (swapped) {
                b[0] = uint8_t(v >> 24), b[1] = uint8_t(v >> 16), b[2] = uint8_t(v >> 8), b[3] = uint8_t(v);
            } else {
                b[0] = uint8_t(v), b[1] = uint8_t(v >> 8), b[2] = uint8_t(v >> 16), b[3] = uint8_t(v >> 24);
            }
        }
        F.writeBytes(bytes.data(), count * 4);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        ZThing* object = entries[i].object;
        ZClass* record = object ? object->getClass() : nullptr;
        // An object without a class record could not be made again when read, so it is written as
        // an empty slot.
        if (!record) {
            F.writeLong(0);
            continue;
        }
        F.writeLong(record->getClassID());
        object->write(F);
    }
}

void ZArray::write(ZFile& F) { writeArrayPart(F); }

ZThing* ZArray::createInstance() { return new ZArray(); }
