#include "core/KThing.h"

#include "core/KClass.h"
#include "core/KClassReader.h"
#include "core/KError.h"
#include "core/KThingPool.h"
#include "core/KThingPtr.h"
#include "kernel/KNativeOS.h"

#include <vector>

namespace {

KClass* thingClassRecord = nullptr;

// Blocks handed out by operator new whose KThing has not been constructed
// yet. The constructor looks itself up here instead of trusting a marker in
// uninitialised memory. Nested news (an argument made with new) stack up;
// beyond the few that plain data holds they go on in a vector.
struct PendingBlock {
    const char* start;
    std::size_t size;
};
constexpr int kPendingAtHand = 16;
struct PendingBlocks {
    PendingBlock atHand[kPendingAtHand];
    int count = 0;
    // How many wait beyond, in the vector.
    int beyond = 0;
};
constinit thread_local PendingBlocks pending {};
thread_local std::vector<PendingBlock> pendingBeyond;

void addPendingBlock(const void* block, std::size_t size)
{
    if (pending.count < kPendingAtHand) {
        pending.atHand[pending.count++] = { static_cast<const char*>(block), size };
        return;
    }
    pendingBeyond.push_back({ static_cast<const char*>(block), size });
    pending.beyond += 1;
}

bool holds(const PendingBlock& b, const char* p) { return p >= b.start && p < b.start + b.size; }

bool takePendingBlockSlowly(const char* p)
{
    if (pending.beyond > 0) {
        for (auto it = pendingBeyond.rbegin(); it != pendingBeyond.rend(); ++it) {
            if (holds(*it, p)) {
                pendingBeyond.erase(std::next(it).base());
                pending.beyond -= 1;
                return true;
            }
        }
    }
    for (int i = pending.count - 1; i >= 0; --i) {
        if (holds(pending.atHand[i], p)) {
            for (int j = i + 1; j < pending.count; ++j)
                pending.atHand[j - 1] = pending.atHand[j];
            pending.count -= 1;
            // One from beyond moves up, so that those at hand stay the oldest.
            if (pending.beyond > 0) {
                pending.atHand[pending.count++] = pendingBeyond.front();
                pendingBeyond.erase(pendingBeyond.begin());
                pending.beyond -= 1;
            }
            return true;
        }
    }
    return false;
}

inline bool takePendingBlock(const void* object)
{
    // Nothing pending: an object on the stack, in static storage or a member.
    if (pending.count == 0)
        return false;
    const char* p = static_cast<const char*>(object);
    // The block handed out last is nearly always the one being built.
    if (pending.beyond == 0 && holds(pending.atHand[pending.count - 1], p)) {
        pending.count -= 1;
        return true;
    }
    return takePendingBlockSlowly(p);
}

}

KThing::KThing()
    : flags(takePendingBlock(this) ? static_cast<uint32_t>(OnHeap) : 0u)
    , referenceCount(1)
{
}

KThing::KThing(const KThing&)
    : KThing()
{
}

KThing::~KThing() = default;

void* KThing::operator new(std::size_t size)
{
    // Fatal before anything is written: a constructor never runs on nothing.
    if (size > UINT32_MAX)
        knsFatalError("KThing::operator new", "Out Of Memory!");
    void* block = KThingPool::allocate(size);
    addPendingBlock(block, size);
    return block;
}

void KThing::operator delete(KThing* p, std::destroying_delete_t)
{
    if (!p)
        return;
    if (!p->isOnHeap()) {
        reportError(3, "KThing::operator delete(void* P)");
        return;
    }
    const int32_t remaining = p->referenceCount - 1;
    if (remaining < 0) {
        reportError(16, "KThing::operator delete(void* P)");
        return;
    }
    if (remaining > 0) {
        // Still held by a smart pointer: the object stays alive and counted.
        reportError(17, "KThing::operator delete(void* P)");
        return;
    }
    p->referenceCount = 0;
    void* block = dynamic_cast<void*>(p);
    p->~KThing();
    KThingPool::release(block);
}

void KThing::operator delete(void* block)
{
    takePendingBlock(block);
    KThingPool::release(block);
}

void KThing::reportNotOnHeap(const char* Signature) { reportError(3, Signature); }

void KThing::decReferenceCount()
{
    if (!isOnHeap())
        reportError(3, "KThing::decReferenceCount()");
    referenceCount -= 1;
    if (referenceCount == 1) {
        if (isOnHeap())
            delete this;
    } else if (referenceCount < 1) {
        reportError(16, "KThing::decReferenceCount()");
    }
}

KThing* KThing::deepCopy() const
{
    reportError(11, "KThing& deepCopy() const");
    return nullptr;
}

bool KThing::isClassRegistered() const { return thingClassRecord != nullptr; }

bool KThing::isOwnClassRegistered() const { return thingClassRecord != nullptr; }

KClass* KThing::getClass() const { return thingClassRecord; }

void KThing::readFromFile(KFile& F)
{
    // A stored file that names a class without a stored form is damaged,
    // not a mistake of the program.
    if (KClassReader::isReadingFrom(F)) {
        KClassReader::markUnreadable(F);
        return;
    }
    reportError(14, "void KThing::readFromFile(KFile& F)");
}

void KThing::writeToFile(KFile&, int32_t) { reportError(15, "void KThing::writeToFile(KFile& F,long Ver)"); }

void KThing::handleTimer(KTimer&) { }

bool KThing::handleEvent(KEvent&) { return false; }

void KThing::idle() { }

bool KThing::operator==(const KThingPtr& p) const { return p.getObjectPointer() == this; }

bool KThing::isEqualOrSubClass(const KClass* Class) const
{
    static const char* const signature = "bool KThing::isEqualOrSubClass(const KClass& Class) const";
    if (!Class || !isClassRegistered()) {
        reportError(28, signature);
        return false;
    }
    const KClass* own = getClass();
    return own && own->isEqualOrSubClass(Class);
}

bool KThing::isEqualOrSubClass(const char* name) const
{
    KClass* Class = KClass::findClass(name);
    if (!Class)
        return false;
    return isEqualOrSubClass(Class);
}

KThing* KThing::create() { return new KThing(); }

KClass* KThing::registerClass(const char* name, KClass* superClass, int32_t version)
{
    thingClassRecord = KClass::registerClass(name, superClass, &KThing::create, version, &thingClassRecord);
    return thingClassRecord;
}

KClass* KThing::getStaticClass()
{
    if (!thingClassRecord)
        reportError(18, "Unregistered Class");
    return thingClassRecord;
}
