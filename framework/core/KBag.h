#pragma once

#include "core/KArray.h"

// A KArray whose used elements are the slots 0 to items - 1, in front of
// spare capacity that is always empty. The capacity moves in steps of the
// grow size and does not shrink below the minimum size through removals.
// Behind the slot count the array's allocation grows geometrically, so a
// run of appends costs copies in proportion to its length whatever the
// grow size.
class KBag : public KArray {
    K_DECLARE_CLASS(KBag)
    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;
public:
    KBag();
    // Shares Src's used elements; the capacity becomes Src's item count.
    KBag(const KBag& Src);
    ~KBag() override;
    KBag& operator=(const KBag& Src);

    // A new bag, nobody holding it yet, with deep copies of the used
    // elements and a capacity equal to the item count.
    KThing* deepCopy() const override;

    // Sets the capacity; items beyond it are cut off and released.
    void setSize(int32_t N) override;
    int32_t getSize() const override { return items; }
    bool isEmpty() const override { return items == 0; }

    // Both only while the bag has no used elements.
    void setGrowSize(int32_t N);
    int32_t getGrowSize() const { return growSize; }
    void setMinSize(int32_t N);
    int32_t getMinSize() const { return minSize; }

    void append(KThing& Obj)
    {
        // The common case inline: an object into a slot allocated already.
        const int64_t slots = items < getSlotCount() ? getSlotCount() : int64_t(getSlotCount()) + growSize;
        if (!getIsDirect() && Obj.isOnHeap() && slots <= getAllocatedSlots()) {
            extendSlots(static_cast<int32_t>(slots));
            Obj.incReferenceCount();
            setRawSlot(items, &Obj);
            ++items;
            return;
        }
        appendWithGrowth(Obj);
    }
    void append(const KThingPtr& P);
    void appendDirectData(void* Val);
    // Pos from 0 to getSize(); later elements move up by one.
    void insertAt(KThing& Obj, int32_t Pos);
    void insertAt(const KThingPtr& P, int32_t Pos);
    void insertDirectDataAt(void* Val, int32_t Pos);
    // Pos from 0 to getSize() - 1; later elements move down by one.
    void removeAt(int32_t Pos);
    // Removes the first used slot holding Obj itself; nothing when absent.
    void remove(const KThing& Obj);
    void removeAll();
    // Appends Other's elements (shared) or values; nothing when one of the
    // two is direct and the other not.
    void appendAll(const KArray& Other);

    int32_t getDroppedCount() const { return droppedCount; }

    // For a bag just read from a file, where a stored bag may be direct or
    // hold empty slots or objects of any class: keeps, in order, only the
    // objects Keeps accepts, and leaves the bag not direct. Anything else
    // is damage, counted once as a mismatched block; the answer is then
    // false.
    bool keepReadObjects(bool (*Keeps)(const KThing&));

private:
    void appendWithGrowth(KThing& Obj);
    bool makeRoom();
    void shrink();
    void openGap(int32_t Pos);
    bool canStoreObject(const KThing& Obj) const;
    bool canStoreValue() const;

    int32_t items = 0;
    int32_t growSize = 1;
    int32_t minSize = 0;
};

K_DECLARE_PTR(KBag, KArrayPtr);
