/*
 * Keeps a KThing alive for as long as a pointer refers to it, by raising and lowering the object's
 * reference count. Constructors and assignments all go through setObject(KThing&), or through
 * releaseObject when given null. A new object starts at count 1, the first pointer makes it 2, and
 * the drop back to 1 deletes it.
 */
#include "core/KThingPtr.h"

#include "core/KError.h"
#include "kernel/KNativeOS.h"

KThingPtr::KThingPtr(const KThingPtr& p)
    : KThing()
{
    setObject(p);
}

KThingPtr::KThingPtr(KThing& object) { setObject(object); }

KThingPtr::KThingPtr(KThing* object) { setObject(object); }

KThingPtr::~KThingPtr() { releaseObject(); }

KThingPtr& KThingPtr::operator=(const KThingPtr& p)
{
    setObject(p);
    return *this;
}

KThingPtr& KThingPtr::operator=(KThing& object)
{
    setObject(object);
    return *this;
}

KThingPtr& KThingPtr::operator=(KThing* object)
{
    setObject(object);
    return *this;
}

void KThingPtr::reportEmpty() { reportError(18, "KThing& KThingPtr::getObject() const"); }

void KThingPtr::stopEmpty()
{
    reportEmpty();
    knsFatalError("KThing& KThingPtr::getObject() const", "Pointer NULL!");
}

KThing& KThingPtr::getObject() const
{
    if (pointee)
        return *pointee;
    // Callers that find the pointer empty all share this one placeholder, so a change made through
    // it shows up for the next such caller.
    reportEmpty();
    return placeholderOf<KThing>();
}

void KThingPtr::newObject()
{
    releaseObject();
    setObject(new KThing());
}

void KThingPtr::setObject(const KThingPtr& p)
{
    setObject(p.pointee);
}

void KThingPtr::setObject(KThing& object)
{
    if (pointee == &object)
        return;
    // Count the new object before letting go of the old one: the new one
    // may live only through the old one (a member of the old pointee).
    object.incReferenceCount();
    KThing* old = pointee;
    pointee = &object;
    if (old)
        old->decReferenceCount();
}

void KThingPtr::setObject(KThing* object)
{
    if (object)
        setObject(*object);
    else
        releaseObject();
}

bool KThingPtr::hasObject(KThing** out) const
{
    if (out)
        *out = pointee;
    return pointee != nullptr;
}

void KThingPtr::releaseObject()
{
    if (!pointee)
        return;
    KThing* old = pointee;
    // Cleared before the count drops: that may run the object's destructor, and code reaching this
    // pointer from there must find it empty.
    pointee = nullptr;
    old->decReferenceCount();
}
