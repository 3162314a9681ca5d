#include "core/KBag.h"

#include "core/KClassReader.h"
#include "core/KError.h"

K_DEFINE_CLASS(KBag)

KBag::KBag() = default;

KBag::KBag(const KBag& Src) : KArray()
{
    *this = Src;
}

KBag::~KBag()
{
    removeAll();
}

KBag& KBag::operator=(const KBag& Src)
{
    if (this == &Src)
        return *this;
    // Only a held Src can be one of our own elements; an unheld one (count
    // 1) would die when this keeper let go.
    KThingPtr keep;
    if (Src.isOnHeap() && Src.getReferenceCount() > 1)
        keep.setObject(const_cast<KBag*>(&Src));
    setSize(0);
    items = 0;
    growSize = Src.growSize;
    setMinSize(Src.minSize);
    items = Src.items;
    KArray::operator=(Src);
    return *this;
}

KThing* KBag::deepCopy() const
{
    auto* copy = new KBag();
    copy->growSize = growSize;
    copy->minSize = minSize;
    copy->items = items;
    KThing* elements = KArray::deepCopy();
    static_cast<KArray&>(*copy) = static_cast<KArray&>(*elements);
    // Nobody holds the temporary, so it may be deleted outright.
    delete elements;
    return copy;
}

void KBag::setSize(int32_t N)
{
    if (N < 0) {
        KArray::setSize(N); // reports the bad size
        return;
    }
    const int32_t before = items;
    if (items > N)
        items = N;
    KArray::setSize(N);
    // When the new slots could not be had nothing changed, items included.
    if (getSlotCount() != N)
        items = before;
}

void KBag::setGrowSize(int32_t N)
{
    static const char* const text = "KBag::setGrowSize";
    if (items > 0) {
        reportError(26, text);
        return;
    }
    if (N > 0)
        growSize = N;
    else
        reportError(6, text);
}

void KBag::setMinSize(int32_t N)
{
    static const char* const text = "KBag::setMinSize";
    if (items > 0) {
        reportError(26, text);
        return;
    }
    if (N < 0) {
        reportError(6, text);
        return;
    }
    minSize = N;
    if (getSlotCount() < N)
        setSize(N);
}

// Grows when full; false when the slot for one more item cannot be had.
bool KBag::makeRoom()
{
    if (getSlotCount() == items) {
        const int64_t wanted = static_cast<int64_t>(getSlotCount()) + growSize;
        if (wanted > INT32_MAX) {
            reportError(19, "KArray::setSize(long N)");
            return false;
        }
        setSize(static_cast<int32_t>(wanted));
    }
    return items < getSlotCount();
}

void KBag::shrink()
{
    const int32_t smaller = getSlotCount() - growSize;
    if (smaller >= minSize)
        setSize(smaller);
}

// The checks that the store itself makes, made before the bag changes shape
// so that a refused store never leaves an empty used slot behind.
bool KBag::canStoreObject(const KThing& Obj) const
{
    static const char* const text = "KArray::putAt(const KThing& Obj,long Pos)";
    if (getIsDirect()) {
        reportError(23, text);
        return false;
    }
    if (!Obj.isOnHeap()) {
        reportError(3, text);
        return false;
    }
    return true;
}

bool KBag::canStoreValue() const
{
    if (!getIsDirect()) {
        reportError(24, "KArray::putDirectDataAt(void* Val,long Pos)");
        return false;
    }
    return true;
}

void KBag::appendWithGrowth(KThing& Obj)
{
    if (!canStoreObject(Obj) || !makeRoom())
        return;
    putAt(Obj, items);
    ++items;
}

void KBag::append(const KThingPtr& P)
{
    KThing* object = P.getObjectPointer();
    if (!object) {
        reportError(18, "KThing& KThingPtr::getObject() const");
        return;
    }
    append(*object);
}

void KBag::appendDirectData(void* Val)
{
    if (!canStoreValue() || !makeRoom())
        return;
    putDirectDataAt(Val, items);
    ++items;
}

// Moves the items from Pos on up by one; slot Pos is left empty without a
// release, since its reference now lives one slot higher.
void KBag::openGap(int32_t Pos)
{
    if (Pos < items) {
        move(Pos, Pos + 1, items - Pos);
        setRawSlot(Pos, nullptr);
    }
}

void KBag::insertAt(KThing& Obj, int32_t Pos)
{
    if (Pos < 0 || Pos > items) {
        reportError(7, "KBag::insertAt(const KThing& Obj,long Pos)");
        return;
    }
    if (!canStoreObject(Obj) || !makeRoom())
        return;
    openGap(Pos);
    putAt(Obj, Pos);
    ++items;
}

void KBag::insertAt(const KThingPtr& P, int32_t Pos)
{
    KThing* object = P.getObjectPointer();
    if (!object) {
        reportError(18, "KThing& KThingPtr::getObject() const");
        return;
    }
    insertAt(*object, Pos);
}

void KBag::insertDirectDataAt(void* Val, int32_t Pos)
{
    if (Pos < 0 || Pos > items) {
        reportError(7, "KBag::insertDirectDataAt(void* D,long Pos)");
        return;
    }
    if (!canStoreValue() || !makeRoom())
        return;
    openGap(Pos);
    putDirectDataAt(Val, Pos);
    ++items;
}

void KBag::removeAt(int32_t Pos)
{
    if (Pos < 0 || Pos >= items) {
        reportError(7, "KBag::removeAt(long Pos)");
        return;
    }
    KArray::resetAt(Pos);
    if (Pos < items - 1) {
        move(Pos + 1, Pos, items - Pos - 1);
        setRawSlot(items - 1, nullptr);
    }
    --items;
    if (items <= getSlotCount() - growSize)
        shrink();
}

void KBag::remove(const KThing& Obj)
{
    if (getIsDirect()) {
        reportError(23, "KArray::operator[]");
        return;
    }
    // Compared slot by slot, so that empty used slots (left by lenient
    // reading) are passed over instead of reported.
    for (int32_t i = 0; i < items; ++i) {
        if (rawSlot(i) == &Obj) {
            removeAt(i);
            return;
        }
    }
}

void KBag::removeAll()
{
    items = 0;
    setSize(minSize);
    resetAll();
}

void KBag::appendAll(const KArray& Other)
{
    if (getIsDirect() != Other.getIsDirect())
        return;
    // Fixed at the start: appending a bag to itself must end.
    const int32_t n = Other.getSize();
    for (int32_t i = 0; i < n; ++i) {
        if (getIsDirect())
            appendDirectData(Other.getDirectDataAt(i));
        else if (Other.hasObjectAt(i))
            append(Other.getAt(i));
    }
}

bool KBag::keepReadObjects(bool (*Keeps)(const KThing&))
{
    bool whole = true;
    if (getIsDirect()) {
        // Values where objects belong: none of them can be kept.
        whole = false;
        items = 0;
        setSize(0);
        setIsDirect(false);
    }
    for (int32_t i = items - 1; i >= 0; --i) {
        if (!hasObjectAt(i) || !Keeps(getAt(i))) {
            removeAt(i);
            whole = false;
        }
    }
    if (!whole)
        KReadTolerance::mismatchedBlocks += 1;
    return whole;
}
