#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

class KClass;
class KFile;
class KTimer;
class KEvent;
class KThingPtr;

// Root of every framework and application class: a reference count whose
// object dies when the count falls back to 1, and a flags word whose bit 0
// tells that the object was made by KThing's own operator new.
class KThing {
public:
    enum Flag : uint32_t {
        OnHeap = 1,
        Busy = 2,
    };

    KThing();
    // A copy is a fresh object: flags and count are never copied.
    KThing(const KThing&);
    KThing& operator=(const KThing&) { return *this; }
    virtual ~KThing();

    virtual KThing* deepCopy() const;
    virtual bool isClassRegistered() const;
    virtual KClass* getClass() const;
    virtual void readFromFile(KFile& F);
    virtual void writeToFile(KFile& F, int32_t Ver);
    virtual void handleTimer(KTimer& timer);
    virtual bool handleEvent(KEvent& event);
    virtual void idle();
    // True when the object's own class record is registered; every
    // registered class overrides it through K_DECLARE_CLASS.
    virtual bool isOwnClassRegistered() const;

    // Objects made here are marked as on the heap. Deleting one checks the
    // count first and destroys it only when nobody else holds it.
    static void* operator new(std::size_t size);
    static void operator delete(KThing* p, std::destroying_delete_t);
    // Only for a constructor that fails before the object exists.
    static void operator delete(void* block);

    void incReferenceCount()
    {
        if (!isOnHeap())
            reportNotOnHeap("KThing::incReferenceCount()");
        referenceCount += 1;
    }
    void decReferenceCount();
    int32_t getReferenceCount() const { return referenceCount; }

    bool isOnHeap() const { return (flags & OnHeap) != 0; }
    bool isFlagSet(int32_t mask) const { return (flags & static_cast<uint32_t>(mask)) != 0; }
    void setFlags(int32_t mask) { flags |= static_cast<uint32_t>(mask); }
    void resetFlags(int32_t mask) { flags &= ~static_cast<uint32_t>(mask); }
    void setFlagsWord(int32_t word) { flags = static_cast<uint32_t>(word); }
    uint32_t getFlagsWord() const { return flags; }

    // Identity, not value.
    bool operator==(const KThing& other) const { return this == &other; }
    bool operator==(const KThingPtr& p) const;

    bool isEqualOrSubClass(const KClass* Class) const;
    bool isEqualOrSubClass(const KClass& Class) const { return isEqualOrSubClass(&Class); }
    bool isEqualOrSubClass(const char* name) const;

    static KThing* create();
    static KClass* registerClass(const char* name, KClass* superClass, int32_t version);
    static KClass* getStaticClass();

private:
    static void reportNotOnHeap(const char* Signature);

    uint32_t flags;
    int32_t referenceCount;
};

// The create procedure of a registered class: a new heap object, count 1.
using KCreateProc = KThing* (*)();
