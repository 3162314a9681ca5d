#pragma once

#include "core/KClass.h"
#include "core/KThingPtr.h"

// A reference that does not count: a child's way back to its owner (an
// element's layer, parent and window; a tape object's tape). The holder
// must reset it before the object it names goes away.
class KNativePtr : public KThing {
    K_DECLARE_CLASS(KNativePtr)
public:
    KNativePtr() = default;
    explicit KNativePtr(KThing* object)
        : nativePtr(object)
    {
    }
    KNativePtr(const KNativePtr& other)
        : KThing(other)
        , nativePtr(other.nativePtr)
    {
    }
    // Forgets the address; the object named is never touched.
    ~KNativePtr() override;

    KNativePtr& operator=(const KNativePtr& other);

    // Replaces any earlier address without further action.
    void setNativePtr(KThing& object) { nativePtr = &object; }
    // Forgets the address, then holds the new one (none for null).
    void replaceNativePtr(KThing* object);
    void resetNativePtr() { nativePtr = nullptr; }

    // Error 18 when empty; the answer is then a placeholder object that
    // belongs to nobody, never a null reference.
    KThing& getNativePtr() const;
    // True when an address is held; stores it (or null) through Out.
    bool isValid(KThing** Out = nullptr) const;

    // Identity. An empty other reference never equals anything.
    bool operator==(const KNativePtr& other) const;
    bool operator==(const KThing* object) const { return nativePtr == object; }

private:
    KThing* nativePtr = nullptr;
};

K_DECLARE_PTR(KNativePtr, KThingPtr);
