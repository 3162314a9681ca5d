/*
 * Maps 32-bit keys to objects by keeping two bags in step, with a key and its object at the same
 * position. Lookups scan the keys for a position and then use it in the object bag, so their cost
 * grows with the number of entries. Additions and removals must change both bags together;
 * changing just one through getKeys() or getObjects() pairs later keys with the wrong objects.
 */
#include "core/KIndexedBag.h"

#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KError.h"
#include "core/KFile.h"
#include "core/KStoredForm.h"

#include <cstdint>

K_DEFINE_CLASS(KIndexedBag)

namespace {

// The key itself is stored in the pointer's bits and never dereferenced. Widening through intptr_t
// keeps the sign, so -1 comes back from getKeyAt() as -1.
void* keyValue(int32_t Key) { return reinterpret_cast<void*>(static_cast<intptr_t>(Key)); }

} // namespace

// The keys are plain values, not objects, so their bag must be in direct mode before the first one
// is appended.
KIndexedBag::KIndexedBag() { keys.setIsDirect(true); }

KIndexedBag::KIndexedBag(const KIndexedBag& Other)
    : KThing(Other)
    , keys(Other.keys)
    , objects(Other.objects)
{
}

KIndexedBag& KIndexedBag::operator=(const KIndexedBag& Other)
{
    if (this == &Other)
        return *this;
    keys = Other.keys;
    objects = Other.objects;
    return *this;
}

KIndexedBag::~KIndexedBag() = default;

int32_t KIndexedBag::getKeyAt(int32_t Pos) const
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(keys.getDirectDataAt(Pos)));
}

bool KIndexedBag::hasIndex(int32_t Key, int32_t* Pos) const
{
    for (int32_t i = 0; i < keys.getSize(); ++i) {
        if (getKeyAt(i) == Key) {
            if (Pos)
                *Pos = i;
            return true;
        }
    }
    return false;
}

void KIndexedBag::putIndexedObject(int32_t Key, KThing& Obj)
{
    if (hasIndex(Key))
        return;
    // The object goes first: when the bag refuses it, no key is left
    // without its object.
    const int32_t before = objects.getSize();
    objects.append(Obj);
    if (objects.getSize() != before)
        keys.appendDirectData(keyValue(Key));
}

KThing* KIndexedBag::getIndexedObject(int32_t Key) const
{
    int32_t pos = 0;
    if (!hasIndex(Key, &pos) || !objects.hasObjectAt(pos))
        return nullptr;
    return &objects[pos];
}

void KIndexedBag::removeAt(int32_t Pos)
{
    // Checked once for both bags, so a bad position leaves both untouched.
    if (Pos < 0 || Pos >= keys.getSize()) {
        reportError(7, "KBag::removeAt(long Pos)");
        return;
    }
    keys.removeAt(Pos);
    // With keys 5, 9, 12 and objects A, B, C, removing position 1 must leave 5, 12 beside A, C.
    objects.removeAt(Pos);
}

void KIndexedBag::removeIndexedObject(int32_t Key)
{
    int32_t pos = 0;
    if (hasIndex(Key, &pos))
        removeAt(pos);
}

void KIndexedBag::removeAll()
{
    keys.removeAll();
    objects.removeAll();
}

bool KIndexedBag::hasObject(const KThing& Obj, int32_t* Pos) const
{
    for (int32_t i = 0; i < objects.getSize(); ++i) {
        // Compares addresses, not contents. An object stored under two keys is found at its first
        // position, so removeObject() drops just that entry.
        if (objects.hasObjectAt(i) && &objects[i] == &Obj) {
            if (Pos)
                *Pos = i;
            return true;
        }
    }
    return false;
}

void KIndexedBag::removeObject(const KThing& Obj)
{
    int32_t pos = 0;
    if (hasObject(Obj, &pos))
        removeAt(pos);
}

// Section 1: the keys bag's block, then the object bag's block.
void KIndexedBag::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, KIndexedBag::getStaticClass());
    writer.newSection(1);
    keys.writeToFile(F, 1);
    objects.writeToFile(F, 1);
    writer.end();
}

void KIndexedBag::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0;
    int32_t sections = 0;
    int32_t tag = -1;
    reader.begin(F, KIndexedBag::getStaticClass(), version, sections);
    reader.nextSection(tag);
    // Both bags are read in one call, in the order writeToFile() wrote them.
    if (tag == 1)
        KStoredForm::readKeyedBags(F, keys, KStoredForm::values(), objects);
    reader.end();
}
