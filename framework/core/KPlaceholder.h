#pragma once

#include "core/KError.h"
#include "core/KThingPtr.h"

// A counted member's object; an empty member gets the empty pointer's own
// report, without binding its null reference, and the placeholder.
template <class T> T& memberOrPlaceholder(const KThingPtr& member)
{
    if (member.hasObject())
        return static_cast<T&>(member.getObject());
    reportError(18, "KThing& KThingPtr::getObject() const");
    return placeholderOf<T>();
}

// Empties Out, then holds the member's object in it; whether there is one.
template <class P> bool fillFrom(const KThingPtr& member, P& Out)
{
    Out.releaseObject();
    if (!member.hasObject())
        return false;
    Out.KThingPtr::setObject(member);
    return true;
}
