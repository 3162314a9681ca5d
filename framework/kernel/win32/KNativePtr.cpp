/*
 * Keeps the bare address of a KThing without touching the object, and answers a read of an empty
 * reference with a reported error.
 */
#include "kernel/win32/KNativePtr.h"

#include "core/KError.h"

K_DEFINE_CLASS(KNativePtr)

KNativePtr::~KNativePtr() { nativePtr = nullptr; }

KNativePtr& KNativePtr::operator=(const KNativePtr& other)
{
    replaceNativePtr(other.nativePtr);
    return *this;
}

void KNativePtr::replaceNativePtr(KThing* object)
{
    nativePtr = nullptr;
    if (object)
        nativePtr = object;
}

KThing& KNativePtr::getNativePtr() const
{
    if (!nativePtr) {
        reportError(18, "KThing& KNativePtr::getNativePtr() const");
        // One static object serves every failed call, so whatever a caller changes in it is still
        // there at the next failure.
        static KThing placeholder;
        return placeholder;
    }
    return *nativePtr;
}

bool KNativePtr::isValid(KThing** Out) const
{
    if (Out)
        *Out = nativePtr;
    return nativePtr != nullptr;
}

bool KNativePtr::operator==(const KNativePtr& other) const
{
    return other.nativePtr != nullptr && nativePtr == other.nativePtr;
}
