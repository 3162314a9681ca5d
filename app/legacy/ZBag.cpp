/*
 * Turns the fixed array into a list that grows and shrinks. The first inUse slots are the contents
 * and those up to count are spare. Inserting opens a gap through openSlot and then fills it;
 * removing closes the gap and may give slots back through shrink. Grow size and minimum size can
 * be set only while the bag is empty, which also fixes the order of steps in reading.
 */
#include "app/legacy/ZBag.h"

#include "app/legacy/ZClass.h"
#include "app/legacy/ZFile.h"

ZBag::ZBag() = default;

ZBag::ZBag(const ZBag& Other)
    : ZArray(Other)
    , inUse(Other.inUse)
    , growSize(Other.growSize)
    , minSize(Other.minSize)
{
}

ZBag& ZBag::operator=(const ZBag& Other)
{
    if (&Other == this)
        return *this;
    ZArray::operator=(Other);
    inUse = Other.inUse;
    growSize = Other.growSize;
    minSize = Other.minSize;
    return *this;
}

ZBag::~ZBag() = default;

ZClass* ZBag::getClass() const { return ZClass::findClass("ZBag"); }

void ZBag::grow() { setSize(count + growSize); }

void ZBag::shrink()
{
    // Gives back one step at most and never goes below the minimum. With 10 slots, a grow size of
    // 4 and a minimum of 2, the bag shrinks to 6 once 6 or fewer are in use; at 7 it stays.
    const int32_t t = count - growSize;
    if (inUse <= t && t >= minSize)
        setSize(t);
}

// Index may equal inUse, which is how append works. Inserting at 1 into a, b, c with one spare
// slot moves the run to a, b, b, c and then empties slot 1. The caller fills the slot and raises
// inUse.
void ZBag::openSlot(int32_t Index, const char* Caption)
{
    if (Index < 0 || Index > inUse)
        zFatal(Caption, "Index Out Of Range");
    if (inUse == count)
        grow();
    if (Index < inUse)
        move(Index, Index + 1, inUse - Index);
    // Cleared, not reset: the reference now belongs to the slot above, and a release here or in
    // the following putAt would take it away.
    clearSlot(Index);
}

void ZBag::insertAt(ZThing* Object, int32_t Index)
{
    checkIndirect("ZBag::insertAt");
    openSlot(Index, "ZBag::insertAt");
    putAt(Object, Index);
    ++inUse;
}

void ZBag::insertDirectDataAt(int32_t Value, int32_t Index)
{
    checkDirect("ZBag::insertDirectDataAt");
    openSlot(Index, "ZBag::insertDirectDataAt");
    putDirectDataAt(Value, Index);
    ++inUse;
}

void ZBag::append(ZThing* Object) { insertAt(Object, inUse); }

void ZBag::appendDirectData(int32_t Value) { insertDirectDataAt(Value, inUse); }

void ZBag::removeAt(int32_t Index)
{
    if (Index < 0 || Index >= inUse)
        zFatal("ZBag::removeAt", "Index Out Of Range");
    // Released first, then closed up. Removing index 1 from a, b, c gives a, empty, c, then a, c,
    // c, and clearing the last slot drops the doubled c without releasing it.
    resetAt(Index);
    if (Index + 1 < inUse)
        move(Index + 1, Index, inUse - Index - 1);
    clearSlot(inUse - 1);
    --inUse;
    shrink();
}

// Removes only the first occurrence, and does nothing if the object is not in the bag.
void ZBag::remove(const ZThing* Object)
{
    checkIndirect("ZBag::remove");
    for (int32_t i = 0; i < inUse; ++i)
        if (entries[i].object == Object) {
            removeAt(i);
            return;
        }
}

void ZBag::removeAll()
{
    resetAll();
    inUse = 0;
    // The minimum number of slots stays allocated, all empty; with a minimum of 0 the block is
    // freed.
    setSize(minSize);
}

void ZBag::setGrowSize(int32_t N)
{
    if (inUse != 0) {
        zAlert("ZBag::setGrowSize", "Cannot change GrowSize while Bag is in use.");
        return;
    }
    if (N < 1) {
        zAlert("ZBag::setGrowSize", "GrowSize Must Be Positive!.");
        return;
    }
    growSize = N;
}

void ZBag::setMinSize(int32_t N)
{
    if (inUse != 0) {
        zAlert("ZBag::setMinSize", "Cannot change MinSize while Bag is in use.");
        return;
    }
    if (N < 0) {
        zAlert("ZBag::setMinSize", "MinSize Must Be Positive!.");
        return;
    }
    minSize = N;
    // A larger minimum takes effect at once, while a smaller one leaves the present slots alone.
    if (minSize > count)
        setSize(minSize);
}

bool ZBag::readBagPart(ZFile& F)
{
    if (!readArrayPart(F) || !ZClass::readClassInfo(ZClass::findClass("ZBag"), F))
        return false;
    int32_t used = 0, growBy = 1, least = 0;
    F.readLong(used);
    F.readLong(growBy);
    F.readLong(least);
    if (!F.isGood())
        return false;
    // The read bag holds nothing yet, whatever it held before.
    inUse = 0;
    if (least < 0 || growBy < 1) {
        // The setters say which; a good value is not applied, so that a
        // huge minimum beside a bad grow size makes no slots.
        if (least < 0)
            setMinSize(least);
        if (growBy < 1)
            setGrowSize(growBy);
        F.setDamaged();
        return false;
    }
    // A written bag never has fewer slots than its minimum or in use, and
    // a grow size past the file's own size would only serve a later
    // allocation that size.
    if (least > count || growBy > F.getSize() || used < 0 || used > count) {
        F.setDamaged();
        return false;
    }
    setMinSize(least);
    setGrowSize(growBy);
    // Set last, because both setters refuse to work while the bag is in use.
    inUse = used;
    return true;
}

void ZBag::read(ZFile& F) { readBagPart(F); }

// The order is the one readBagPart expects: the array's part with all its slots, the bag's class
// record, then the number in use, grow size and minimum.
void ZBag::writeBagPart(ZFile& F)
{
    writeArrayPart(F);
    ZClass::writeClassInfo(ZClass::findClass("ZBag"), F);
    F.writeLong(inUse);
    F.writeLong(growSize);
    F.writeLong(minSize);
}

void ZBag::write(ZFile& F) { writeBagPart(F); }

ZThing* ZBag::createInstance() { return new ZBag(); }
