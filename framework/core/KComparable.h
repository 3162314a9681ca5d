#pragma once

#include "core/KClass.h"
#include "core/KThingPtr.h"

// Base of the ordered values; containers and sorting rely on its six
// operators. A bare KComparable reports error 11 from each of them.
class KComparable : public KThing {
    K_DECLARE_CLASS(KComparable)
public:
    KComparable() = default;
    KComparable(const KComparable& other) : KThing(other) { }
    ~KComparable() override = default;

    virtual bool operator==(const KComparable& other) const;
    virtual bool operator!=(const KComparable& other) const;
    virtual bool operator>(const KComparable& other) const;
    virtual bool operator<(const KComparable& other) const;
    virtual bool operator>=(const KComparable& other) const;
    virtual bool operator<=(const KComparable& other) const;
};

K_DECLARE_PTR(KComparable, KThingPtr);
