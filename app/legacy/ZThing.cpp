/*
 * Gives the old classes their reference counting and tells heap objects from embedded ones.
 * operator new notes the block it hands out, the constructor compares its own address with that
 * note, and the resulting mark decides whether an object may be held or deleted.
 */
#include "app/legacy/ZThing.h"

#include "app/legacy/ZClass.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"

#include <cstdlib>

namespace {

// The block of the allocation whose construction runs now.
void* lastAllocation = nullptr;

}

void zAlert(const char* Caption, const char* Text)
{
    knsAlert(KApplication::translate(Caption), KApplication::translate(Text));
}

void zFatal(const char* Caption, const char* Text)
{
    knsFatalError(KApplication::translate(Caption), KApplication::translate(Text));
}

ZThing::ZThing()
{
    // This works only while ZThing sits at the very start of the derived object, so that its
    // address equals the block's. Clearing the note keeps a later object from matching it.
    onHeap = lastAllocation == static_cast<void*>(this);
    lastAllocation = nullptr;
}

ZThing::ZThing(const ZThing&)
    : ZThing()
{
    zAlert("ZThing::ZThing (const ZThing&)", "Invalid Copy Constructor!");
}

ZThing& ZThing::operator=(const ZThing&)
{
    zAlert("ZThing::operator= (const ZThing&)", "Invalid Assignment Operator!");
    return *this;
}

ZThing::~ZThing() = default;

ZClass* ZThing::getClass() const { return ZClass::findClass("ZThing"); }

void* ZThing::operator new(std::size_t Size)
{
    void* block = std::malloc(Size);
    if (!block)
        zFatal("ZThing::operator new", "Warning! No Memory Left!");
    lastAllocation = block;
    return block;
}

// As a destroying delete it runs before any destructor, so it can leave the object alive. The
// count falls from 1 to 0 for an object without holders, which is then destroyed and freed; at 2
// it falls to 1 and the object stays.
void ZThing::operator delete(ZThing* P, std::destroying_delete_t)
{
    if (!P) {
        zAlert("ZThing::operator delete", "Warning! P==NULL!");
        return;
    }
    if (!P->onHeap) {
        zAlert("ZThing::operator delete", "Warning! Object Not On Heap!");
        return;
    }
    if (--P->referenceCount > 0)
        return;
    if (P->referenceCount < 0)
        zFatal("ZThing::operator delete", "Fatal Error! Reference Count Negative!");
    P->~ZThing();
    std::free(P);
}

void ZThing::operator delete(void* P)
{
    // If construction failed before the root's constructor ran, the note still names this block
    // and must not outlive it.
    if (lastAllocation == P)
        lastAllocation = nullptr;
    std::free(P);
}

ZThing* ZThing::assign(ZThing* Source)
{
    if (!Source)
        zFatal("ZThing::assign", "Source == NULL.");
    if (!Source->onHeap)
        zFatal("ZThing::assign", "Source Not On Heap.");
    ++Source->referenceCount;
    return Source;
}

ZThing* ZThing::unassign(ZThing* Source)
{
    if (!Source)
        return nullptr;
    --Source->referenceCount;
    // A new object counts 1 and assign makes it 2; dropping that holder gives 1, and the delete
    // takes the last count.
    if (Source->referenceCount == 1)
        delete Source;
    else if (Source->referenceCount < 1)
        zFatal("ZThing::unassign", "Fatal Error! Reference Count Negative!");
    return nullptr;
}

ZThing* ZThing::createInstance() { return new ZThing(); }
