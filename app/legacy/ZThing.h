#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

class ZClass;
class ZFile;

// Root of the old-version reader's classes, apart from the framework's own
// object model. The count starts at 1 and is one more than the number of
// holders; objects made with new carry an on-heap mark, objects embedded in
// others or on the stack do not, and only marked objects may be held.
class ZThing {
public:
    // The registry's create procedure.
    static ZThing* createInstance();
    ZThing();
    // Copying a bare root is a wrong call: an alert, then on as a new object.
    ZThing(const ZThing& Other);
    ZThing& operator=(const ZThing& Other);
    virtual ~ZThing();

    virtual void doNothing() {}
    virtual ZClass* getClass() const;
    virtual void read(ZFile&) {}
    virtual void write(ZFile&) {}
    virtual void doNothingWith(int32_t, int32_t) {}

    static void* operator new(std::size_t Size);
    // Takes one count off a marked object and destroys it at 0; an
    // unmarked object is left alone after an alert.
    static void operator delete(ZThing* P, std::destroying_delete_t);
    // For a constructor that does not finish.
    static void operator delete(void* P);

    // The same object with one more holder; fatal for null or unmarked.
    static ZThing* assign(ZThing* Source);
    // Drops one holder and deletes the object when only its own count is
    // left; answers null.
    static ZThing* unassign(ZThing* Source);

    int32_t getReferenceCount() const { return referenceCount; }
    void incrementReferenceCount() { ++referenceCount; }
    void decrementReferenceCount() { --referenceCount; }
    bool isOnHeap() const { return onHeap; }

private:
    bool onHeap = false;
    int32_t referenceCount = 1;
};

// The reader's reports, through the kernel's boxes.
void zAlert(const char* Caption, const char* Text);
[[noreturn]] void zFatal(const char* Caption, const char* Text);
