#pragma once

#include "core/KClass.h"
#include "core/KThingPtr.h"

#include <cstdint>

class KArray;

// Orders the elements at positions A and B of Array: negative when A sorts
// before B, 0 when equal, positive after. Only the sign is used.
using KArrayCompareProc = int16_t (*)(KArray& Array, int32_t A, int32_t B);

// A fixed row of slots. In an object array every non-empty slot is one
// counted reference to a heap KThing; in a direct array the slots hold plain
// values that are neither counted nor released. Direct values are 32-bit
// values by contract (that is what the stored form keeps); the slots are
// pointer-wide so that a direct bag may also hold uncounted pointers.
class KArray : public KThing {
    K_DECLARE_CLASS(KArray)
    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;
public:
    enum SortOrder : int32_t {
        Ascending = 0,
        Descending = 1,
    };

    KArray();
    // Shares Src's elements (see operator=).
    KArray(const KArray& Src);
    ~KArray() override;

    // Empties this array, then takes Src's used elements (Src.getSize()),
    // its direct flag, compare procedure and sort order; objects are shared,
    // empty slots stay empty.
    KArray& operator=(const KArray& Src);

    // A new array, nobody holding it yet, with deep copies of the elements.
    KThing* deepCopy() const override;

    virtual void setSize(int32_t N);
    virtual int32_t getSize() const { return size; }
    virtual bool isEmpty() const { return size == 0; }
    virtual void putAt(const KThingPtr& P, int32_t Pos);
    virtual void putAt(KThing& Obj, int32_t Pos);
    virtual void resetAt(int32_t Pos);
    virtual void putDirectDataAt(void* Val, int32_t Pos);
    virtual void resetAll();

    // Only while the array has no slots at all.
    void setIsDirect(bool Direct);
    bool getIsDirect() const { return isDirect; }

    // The element at Pos; reports and hands back a placeholder object when
    // Pos is outside, the array is direct or the slot is empty.
    KThing& operator[](int32_t Pos) const;
    KThing& getAt(int32_t Pos) const { return (*this)[Pos]; }
    void* getDirectDataAt(int32_t Pos) const;
    bool hasObjectAt(int32_t Pos) const;

    // Raw slot moves: no count changes; the caller clears the slot that no
    // longer owns its reference.
    void move(int32_t From, int32_t To, int32_t MoveSize);
    void swap(int32_t From, int32_t To);

    // Identity search over all slots; a null Obj finds the first empty slot.
    bool has(const KThing* Obj, int32_t* Pos = nullptr) const;
    bool has(const KThing& Obj, int32_t* Pos = nullptr) const { return has(&Obj, Pos); }
    bool has(const KThingPtr& P, int32_t* Pos = nullptr) const { return has(P.getObjectPointer(), Pos); }
    int32_t findIndexOf(const KThing& Obj) const;
    int32_t findIndexOf(const KThingPtr& P) const;

    void setCompareProcedure(KArrayCompareProc Proc) { compareProcedure = Proc; }
    KArrayCompareProc getCompareProcedure() const { return compareProcedure; }
    void resetCompareProcedure() { compareProcedure = nullptr; }
    void setSortOrder(int32_t Order) { sortOrder = Order; }
    int32_t getSortOrder() const { return sortOrder; }

    // Sorts the positions 0 to getSize() - 1; not stable.
    void sort();

    int32_t getEmptiedCount() const { return emptiedCount; }
    void setEmptiedCount(int32_t N) { emptiedCount = N; }

protected:
    // Slot access without checks or counting, for the bag's shifting.
    void* rawSlot(int32_t Pos) const { return data[Pos]; }
    void setRawSlot(int32_t Pos, void* Val) { data[Pos] = Val; }
    int32_t getSlotCount() const { return size; }
    // Slots allocated already; up to that many the slot count grows without
    // copying, the new slots empty.
    int32_t getAllocatedSlots() const { return capacity; }
    void extendSlots(int32_t N) { size = N; }

private:
    void assignFrom(const KArray& Src);
    bool checkSortable();
    int16_t compareAt(int32_t A, int32_t B);
    void quickSort(int32_t Lo, int32_t Hi);
    void exchange(int32_t A, int32_t B);
    bool inSlots(int32_t Pos) const { return Pos >= 0 && Pos < size; }
    bool reallocate(int32_t Slots);
    bool slotsInline() const { return data == inlineSlots; }

    KArrayCompareProc compareProcedure = nullptr;
    int32_t sortOrder = Ascending;
    int32_t size = 0;
    // Slots allocated; those from size on are empty.
    int32_t capacity = 0;
    void** data = nullptr;
    bool isDirect = false;
    // Most arrays are a tree node's two children or a few columns: their
    // slots live here, without a block of their own to make, free and miss
    // in the cache.
    static constexpr int32_t kInlineSlots = 2;
    void* inlineSlots[kInlineSlots] = {};

protected:
    int32_t droppedCount = 0;
    int32_t emptiedCount = 0;
};

K_DECLARE_PTR(KArray, KThingPtr);
