/*
 * Keeps the records of the known classes and answers questions about them by name, ID, create
 * procedure and ancestry. Registration appends a record to a linked list, gives it an ID computed
 * from its name and enters it in a hash index. The list is the authority: renaming or renumbering
 * an entered record, and emptying the registry, rebuild the index from it. Ancestry tests use
 * neither, but climb the superclass pointers and compare IDs.
 */
#include "core/KClass.h"

#include "core/KError.h"
#include "core/KMemory.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

KClass* registryHead = nullptr;
KClass* registryTail = nullptr;

// Beside the list, which keeps the order: the first record of each ID and
// of each name, so that a look-up costs the same wherever a class stands.
struct RegistryIndex {
    std::unordered_map<int32_t, KClass*> byID;
    // The keys are views into the records' own name buffers, so a buffer has to stay alive as long
    // as its entry is used.
    std::unordered_map<std::string_view, KClass*> byName;
    // The last record found by ID: a file's values come mostly in runs of
    // one class.
    KClass* lastFound = nullptr;

    KClass* withID(int32_t ID)
    {
        if (lastFound && lastFound->getID() == ID)
            return lastFound;
        auto found = byID.find(ID);
        if (found == byID.end())
            return nullptr;
        lastFound = found->second;
        return lastFound;
    }
    void add(KClass* c)
    {
        // emplace leaves an existing entry alone, so of two records with one ID the earlier stays
        // the one found. A rebuild adds from the head and comes to the same result.
        byID.emplace(c->getID(), c);
        if (c->getName())
            byName.emplace(std::string_view(c->getName()), c);
    }
    void rebuild()
    {
        // After a renumbering the remembered record may no longer be the first with its ID, and
        // after unregisterAll it may be gone.
        lastFound = nullptr;
        byID.clear();
        byName.clear();
        for (KClass* c = registryHead; c; c = c->getNext())
            add(c);
    }
};

RegistryIndex& registryIndex()
{
    // Built on the first call, so a registration made during static initialisation finds it ready.
    static RegistryIndex index;
    return index;
}

KClass* lastRecord()
{
    // The tail is only a shortcut, taken while nothing follows it; otherwise the list is walked.
    if (registryTail && !registryTail->getNext())
        return registryTail;
    KClass* c = registryHead;
    while (c && c->getNext())
        c = c->getNext();
    return c;
}

}

KClass::KClass() = default;

KClass::~KClass()
{
    if (name)
        KMemory::dispose(name);
}

KClass* KClass::getFirstClass() { return registryHead; }

KClass* KClass::registerClass(
    const char* Name, KClass* SuperClass, KCreateProc Proc, int32_t Version, KClass** RecordSlot)
{
    KClass* record = new KClass();
    // One reference for its creation, one for the list.
    record->incReferenceCount();
    record->setName(Name);
    record->createProc = Proc;
    record->version = Version;
    record->recordSlot = RecordSlot;
    if (!registryHead) {
        registryHead = record;
        record->generateClassID();
    } else {
        lastRecord()->next = record;
        // Needs the name set, and runs before the record enters the index, so that the clash test
        // cannot meet the record itself.
        record->generateClassID();
        if (!SuperClass)
            reportError(28, "KClass::registerClass");
    }
    registryTail = record;
    registryIndex().add(record);
    record->indexed = true;
    record->superClass = SuperClass;
    return record;
}

// Copies Name, so the caller's text need not live on. The ID stays as it was: a renamed record is
// still found under the old one.
void KClass::setName(const char* Name)
{
    if (name) {
        KMemory::dispose(name);
        name = nullptr;
    }
    if (!Name)
        return;
    uint32_t length = static_cast<uint32_t>(std::strlen(Name));
    name = static_cast<char*>(KMemory::allocate(length + 1, false));
    if (name)
        std::memcpy(name, Name, length + 1);
    reindexIfListed();
}

void KClass::setID(int32_t ID)
{
    classID = ID;
    reindexIfListed();
}

// A listed record renamed or renumbered: the index follows the list again.
void KClass::reindexIfListed()
{
    if (indexed)
        registryIndex().rebuild();
}

int32_t KClass::classIDOfName(const char* Name)
{
    // Unsigned, so that overflow wraps instead of being undefined. Order does not count: "AB" and
    // "BA" both give 65 * 66 = 4290 and would clash.
    uint32_t product = 1;
    if (Name) {
        for (const char* p = Name; *p; ++p)
            product *= static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
    }
    return static_cast<int32_t>(product);
}

void KClass::generateClassID()
{
    // Zero stands for no ID yet; an ID once given is changed through setID only.
    if (classID != 0) {
        reportError(27, "KClass::generateClassID");
        return;
    }
    int32_t id = classIDOfName(name);
    if (isIDUsed(id))
        reportError(29, "KClass::generateClassID");
    classID = id;
    reindexIfListed();
}

KClass* KClass::findClass(const char* Name)
{
    if (Name) {
        const auto& byName = registryIndex().byName;
        if (auto found = byName.find(std::string_view(Name)); found != byName.end())
            return found->second;
    }
    std::string text = "KClass::findClass(";
    text += Name ? Name : "";
    text += ")";
    reportError(28, text.c_str());
    return nullptr;
}

KClass* KClass::findClass(KCreateProc P)
{
    // Create procedures are not indexed, hence the walk; the earliest record with P wins.
    for (KClass* c = registryHead; c; c = c->next) {
        if (c->createProc == P)
            return c;
    }
    reportError(28, "KClass::findClass(KCreateProc P)");
    return nullptr;
}

KClass* KClass::lookUpClass(int32_t ID) { return registryIndex().withID(ID); }

KClass* KClass::findClass(int32_t ID)
{
    if (KClass* found = registryIndex().withID(ID))
        return found;
    reportError(28, "KClass::findClass(long ID)");
    return nullptr;
}

bool KClass::isRegistered(const char* Name)
{
    if (!Name)
        return false;
    return registryIndex().byName.count(std::string_view(Name)) != 0;
}

bool KClass::isIDUsed(int32_t ID) { return registryIndex().withID(ID) != nullptr; }

KThing* KClass::createObject() const
{
    if (!createProc) {
        reportError(30, "KClass::createObject()");
        return nullptr;
    }
    return createProc();
}

bool KClass::isEqual(const KClass* C) const
{
    // Two records without an ID would otherwise pass as the same class.
    if (!C || classID == 0) {
        reportError(28, "bool KClass::isEqual(const KClass& C) const");
        return false;
    }
    return classID == C->classID;
}

bool KClass::isSubClass(const KClass* C) const
{
    if (!C) {
        reportError(28, "bool KClass::isSubClass(const KClass& C) const");
        return false;
    }
    // Starts above this record, so a class is not its own subclass.
    for (const KClass* s = superClass; s; s = s->superClass) {
        if (s->classID == C->classID)
            return true;
    }
    return false;
}

bool KClass::isSuperClass(const KClass* C) const
{
    if (!C) {
        reportError(28, "bool KClass::isSuperClass(const KClass& C) const");
        return false;
    }
    return C->isSubClass(this);
}

void KClass::unregisterAll()
{
    // With A, B and C registered in turn, C goes first, then B, then A, so a superclass registered
    // before its subclasses outlives them.
    if (!registryHead)
        return;
    // Most recent first, the root last.
    while (registryHead->next) {
        KClass* prev = registryHead;
        while (prev->next->next)
            prev = prev->next;
        KClass* last = prev->next;
        prev->next = nullptr;
        // A class registered twice has its slot on the newer record; releasing the older must not
        // clear a slot that points elsewhere.
        if (last->recordSlot && *last->recordSlot == last)
            *last->recordSlot = nullptr;
        last->decReferenceCount();
    }
    KClass* root = registryHead;
    if (root->recordSlot && *root->recordSlot == root)
        *root->recordSlot = nullptr;
    // Cleared before the rebuild, which then finds an empty list and just empties the index;
    // otherwise the root would be entered again.
    registryHead = nullptr;
    registryTail = nullptr;
    registryIndex().rebuild();
    root->decReferenceCount();
}

bool KClass::isStorable() const
{
    for (const KClass* c = this; c; c = c->superClass)
        if (!c->storable)
            return false;
    return true;
}
