#include "core/KArray.h"

#include "core/KComparable.h"
#include "core/KError.h"
#include "core/KMemory.h"
#include "kernel/KNativeOS.h"

#include <algorithm>
#include <cstring>

K_DEFINE_CLASS(KArray)

namespace {

// What a failed element access hands back instead of a null reference, so
// that a caller that goes on after the report never touches address 0.
KThing& placeholder()
{
    static KThing thing;
    return thing;
}

// The slot block for N slots, or null (KMemory has reported) when it cannot
// be had or its byte count does not fit the allocator.
void** allocateSlots(int32_t N)
{
    if (static_cast<uint64_t>(N) * sizeof(void*) > UINT32_MAX) {
        reportError(19, "KArray::setSize(long N)");
        return nullptr;
    }
    return static_cast<void**>(KMemory::allocate(static_cast<uint32_t>(N * sizeof(void*)), true));
}

// The most slots whose byte count the allocator takes.
constexpr int64_t kMaxSlots = UINT32_MAX / sizeof(void*);

bool runInside(int64_t Start, int64_t Count, int64_t Size)
{
    return Start >= 0 && Start + Count <= Size;
}

} // namespace

KArray::KArray() = default;

KArray::KArray(const KArray& Src) : KThing(Src)
{
    assignFrom(Src);
}

KArray::~KArray()
{
    resetAll();
    if (data && !slotsInline())
        KMemory::dispose(data);
}

KArray& KArray::operator=(const KArray& Src)
{
    if (this == &Src)
        return *this;
    // Only a held Src can be one of our own elements; an unheld one (count
    // 1) would die when this keeper let go.
    KThingPtr keep;
    if (Src.isOnHeap() && Src.getReferenceCount() > 1)
        keep.setObject(const_cast<KArray*>(&Src));
    // Old contents are released under the old direct flag, so nothing stale
    // survives in a slot that Src leaves empty.
    resetAll();
    assignFrom(Src);
    return *this;
}

void KArray::assignFrom(const KArray& Src)
{
    const int32_t n = Src.getSize();
    setSize(n);
    if (size != n)
        return;
    isDirect = Src.isDirect;
    compareProcedure = Src.compareProcedure;
    sortOrder = Src.sortOrder;
    for (int32_t i = 0; i < n; ++i) {
        if (isDirect)
            putDirectDataAt(Src.data[i], i);
        else if (Src.data[i])
            putAt(*static_cast<KThing*>(Src.data[i]), i);
    }
}

KThing* KArray::deepCopy() const
{
    auto* copy = new KArray();
    const int32_t n = getSize();
    copy->isDirect = isDirect;
    copy->compareProcedure = compareProcedure;
    copy->sortOrder = sortOrder;
    copy->setSize(n);
    if (copy->size != n)
        return copy;
    for (int32_t i = 0; i < n; ++i) {
        if (isDirect) {
            copy->data[i] = data[i];
        } else if (data[i]) {
            KThing* element = static_cast<KThing*>(data[i])->deepCopy();
            if (element)
                copy->putAt(*element, i);
        }
    }
    return copy;
}

void KArray::setSize(int32_t N)
{
    if (N < 0) {
        reportError(6, "KArray::setSize(long N)");
        return;
    }
    if (N == size)
        return;
    if (N == 0) {
        resetAll();
        if (data && !slotsInline())
            KMemory::dispose(data);
        data = nullptr;
        size = 0;
        capacity = 0;
        return;
    }
    if (N > capacity) {
        // Growing a little at a time costs copies in proportion to the
        // slots in the end: the block at least doubles.
        const int64_t doubled = std::min<int64_t>(2 * static_cast<int64_t>(capacity), kMaxSlots);
        const int32_t wanted = static_cast<int32_t>(std::max<int64_t>(N, doubled));
        if (!reallocate(wanted))
            return;
    }
    for (int32_t i = N; i < size; ++i)
        resetAt(i);
    // A block left mostly empty by shrinking is given back.
    if (N <= capacity / 4)
        reallocate(N);
    size = N;
}

// Moves the slots into a block of Slots slots (the used ones fit); the
// slots past the used ones are empty. False, with nothing changed, when the
// block cannot be had.
bool KArray::reallocate(int32_t Slots)
{
    if (Slots <= kInlineSlots && slotsInline())
        return true;
    void** fresh = Slots <= kInlineSlots ? inlineSlots : allocateSlots(Slots);
    if (!fresh)
        return false;
    const int32_t kept = std::min(size, Slots);
    if (fresh == inlineSlots)
        std::fill(inlineSlots + kept, inlineSlots + kInlineSlots, nullptr);
    if (data) {
        std::memcpy(fresh, data, static_cast<size_t>(kept) * sizeof(void*));
        if (!slotsInline())
            KMemory::dispose(data);
    }
    data = fresh;
    capacity = Slots <= kInlineSlots ? kInlineSlots : Slots;
    return true;
}

void KArray::setIsDirect(bool Direct)
{
    if (size != 0) {
        reportError(21, "KArray::setIsDirect");
        return;
    }
    isDirect = Direct;
}

KThing& KArray::operator[](int32_t Pos) const
{
    static const char* const text = "KArray::operator[]";
    if (!inSlots(Pos)) {
        reportError(7, text);
        return placeholder();
    }
    if (isDirect) {
        reportError(23, text);
        return placeholder();
    }
    if (!data[Pos]) {
        reportError(2, text);
        return placeholder();
    }
    return *static_cast<KThing*>(data[Pos]);
}

void* KArray::getDirectDataAt(int32_t Pos) const
{
    static const char* const text = "KArray::getDirectDataAt(long Pos)";
    if (!inSlots(Pos)) {
        reportError(7, text);
        return nullptr;
    }
    if (!isDirect) {
        reportError(24, text);
        return nullptr;
    }
    return data[Pos];
}

bool KArray::hasObjectAt(int32_t Pos) const
{
    return inSlots(Pos) && data[Pos] != nullptr;
}

void KArray::putAt(const KThingPtr& P, int32_t Pos)
{
    KThing* object = P.getObjectPointer();
    if (!object) {
        reportError(18, "KThing& KThingPtr::getObject() const");
        return;
    }
    putAt(*object, Pos);
}

void KArray::putAt(KThing& Obj, int32_t Pos)
{
    static const char* const text = "KArray::putAt(const KThing& Obj,long Pos)";
    if (!inSlots(Pos)) {
        reportError(7, text);
        return;
    }
    if (isDirect) {
        reportError(23, text);
        return;
    }
    if (!Obj.isOnHeap()) {
        reportError(3, text);
        return;
    }
    if (data[Pos] == &Obj)
        return;
    // Counted before the old element goes, in case the old one is what
    // keeps Obj alive.
    Obj.incReferenceCount();
    if (data[Pos])
        resetAt(Pos);
    data[Pos] = &Obj;
}

void KArray::resetAt(int32_t Pos)
{
    if (!inSlots(Pos)) {
        reportError(7, "KArray::resetAt(long Pos)");
        return;
    }
    void* old = data[Pos];
    // Emptied before the release: a dying element must not find itself here.
    data[Pos] = nullptr;
    if (old && !isDirect)
        static_cast<KThing*>(old)->decReferenceCount();
}

void KArray::putDirectDataAt(void* Val, int32_t Pos)
{
    static const char* const text = "KArray::putDirectDataAt(void* Val,long Pos)";
    if (!inSlots(Pos)) {
        reportError(7, text);
        return;
    }
    if (!isDirect) {
        reportError(24, text);
        return;
    }
    data[Pos] = Val;
}

void KArray::resetAll()
{
    for (int32_t i = 0; i < size; ++i)
        resetAt(i);
}

void KArray::move(int32_t From, int32_t To, int32_t MoveSize)
{
    if (!inSlots(From) || !inSlots(To) || MoveSize <= 0 || !runInside(From, MoveSize, size) ||
        !runInside(To, MoveSize, size)) {
        reportError(7, "KArray::move(long From, long To, long MoveSize)");
        return;
    }
    // memmove needs no temporary block, so a move cannot fail half-way and
    // leave the bag's shifting with a lost reference.
    std::memmove(data + To, data + From, static_cast<size_t>(MoveSize) * sizeof(void*));
}

void KArray::swap(int32_t From, int32_t To)
{
    if (!inSlots(From) || !inSlots(To)) {
        reportError(7, "KArray::swap(long From, long To)");
        return;
    }
    exchange(From, To);
}

void KArray::exchange(int32_t A, int32_t B)
{
    void* t = data[A];
    data[A] = data[B];
    data[B] = t;
}

bool KArray::has(const KThing* Obj, int32_t* Pos) const
{
    if (isDirect) {
        reportError(23, "KArray::has(const KThing& Obj)");
        return false;
    }
    for (int32_t i = 0; i < size; ++i) {
        if (data[i] == Obj) {
            if (Pos)
                *Pos = i;
            return true;
        }
    }
    return false;
}

int32_t KArray::findIndexOf(const KThing& Obj) const
{
    if (isDirect) {
        reportError(23, "KArray::findIndexOf(const KThing& Obj)");
        return -1;
    }
    for (int32_t i = 0; i < size; ++i) {
        if (data[i] == &Obj)
            return i;
    }
    return -1;
}

int32_t KArray::findIndexOf(const KThingPtr& P) const
{
    if (isDirect) {
        reportError(23, "KArray::findIndexOf(const KThing& Obj)");
        return -1;
    }
    const KThing* object = P.getObjectPointer();
    for (int32_t i = 0; i < size; ++i) {
        if (data[i] == object)
            return i;
    }
    return -1;
}

bool KArray::checkSortable()
{
    if (compareProcedure || isDirect)
        return true;
    const int32_t n = getSize();
    bool sortable = true;
    for (int32_t i = 0; i < n && i < size; ++i) {
        auto* element = static_cast<KThing*>(data[i]);
        // An empty slot cannot be compared either.
        if (!element || !element->isEqualOrSubClass(KComparable::getStaticClass())) {
            reportError(25, "KArray::sort()");
            sortable = false;
        }
    }
    return sortable;
}

int16_t KArray::compareAt(int32_t A, int32_t B)
{
    if (compareProcedure)
        return compareProcedure(*this, A, B);
    const int16_t after = sortOrder == Descending ? -1 : 1;
    if (isDirect) {
        // Direct values compare as the signed 32-bit numbers they stand for.
        const auto a = static_cast<int32_t>(reinterpret_cast<uintptr_t>(data[A]));
        const auto b = static_cast<int32_t>(reinterpret_cast<uintptr_t>(data[B]));
        if (a == b)
            return 0;
        return a > b ? after : static_cast<int16_t>(-after);
    }
    const auto& a = static_cast<const KComparable&>(*static_cast<KThing*>(data[A]));
    const auto& b = static_cast<const KComparable&>(*static_cast<KThing*>(data[B]));
    if (a > b)
        return after;
    if (a < b)
        return static_cast<int16_t>(-after);
    return 0;
}

void KArray::sort()
{
    if (!checkSortable())
        return;
    int32_t n = getSize();
    if (n > size)
        n = size;
    quickSort(0, n);
}

// Sorts the positions Lo to Hi - 1, recursing into the smaller part only.
void KArray::quickSort(int32_t Lo, int32_t Hi)
{
    while (Hi - Lo >= 2) {
        const int32_t n = Hi - Lo;
        const int32_t x = knsRandom(0, static_cast<uint16_t>(n - 1));
        if (n < 25) {
            exchange(Lo + x, Lo);
        } else {
            const int32_t m = Lo + n / 2;
            const int32_t q = Lo + x;
            int32_t median = Lo;
            const bool loFirstM = compareAt(Lo, m) <= 0;
            const bool loFirstQ = compareAt(Lo, q) <= 0;
            if (loFirstM && loFirstQ)
                median = compareAt(m, q) <= 0 ? m : q;
            else if (!loFirstM && !loFirstQ)
                median = compareAt(m, q) <= 0 ? q : m;
            if (median != Lo)
                exchange(median, Lo);
        }

        int32_t i = Lo;
        int32_t j = Hi;
        for (;;) {
            do {
                ++i;
            } while (i < Hi && compareAt(i, Lo) < 0);
            do {
                --j;
            } while (j > Lo && compareAt(j, Lo) > 0);
            if (i >= j)
                break;
            exchange(i, j);
        }

        if (j == Lo) {
            ++Lo;
            continue;
        }
        exchange(Lo, j);
        if (j - Lo < Hi - j - 1) {
            quickSort(Lo, j);
            Lo = j + 1;
        } else {
            quickSort(j + 1, Hi);
            Hi = j;
        }
    }
}
