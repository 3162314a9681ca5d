#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KString.h"
#include "core/KThingPtr.h"

#include <cstdint>

// Objects under KString names, in insertion order: two bags of equal length,
// entry i being name i with object i. Names are unique under the bag's
// comparison, which is case-sensitive unless the bag is told otherwise.
class KNamedBag : public KThing {
    K_DECLARE_CLASS(KNamedBag)
public:
    KNamedBag();
    // Names and objects are shared, not copied.
    KNamedBag(const KNamedBag& Other);
    KNamedBag& operator=(const KNamedBag& Other);
    ~KNamedBag() override;

    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

    void setCaseSensitive(bool B) { caseSensitive = B; }
    bool isCaseSensitive() const { return caseSensitive; }

    // A heap Name is shared (renaming it renames the entry); any other is
    // copied. An existing entry of that name stays unless Replace, which
    // removes it and adds the new entry at the end.
    void putNamedObject(const KString& Name, KThing& Obj, bool Replace);
    bool hasName(const KString& Name, int32_t* Pos = nullptr) const { return findName(Name, 0, Pos); }
    bool findName(const KString& Name, int32_t Start, int32_t* Pos = nullptr) const;
    // Error 18 when there is no such entry.
    KThing& getNamedObject(const KString& Name) const;
    void removeNamedObject(const KString& Name);
    void removeAll();
    void swap(int32_t From, int32_t To);

    KBag& getNames() { return names; }
    const KBag& getNames() const { return names; }
    KBag& getObjects() { return objects; }
    const KBag& getObjects() const { return objects; }
    int32_t getSize() const { return names.getSize(); }

    void removeObject(const KThing& Obj);
    void removeAt(int32_t Pos);
    bool hasObject(const KThing& Obj, int32_t* Pos = nullptr) const;
    int32_t countName(const KString& Name) const;

private:
    bool nameMatches(int32_t Pos, const KString& Sought) const;

    KBag names;
    KBag objects;
    bool caseSensitive = true;
};

K_DECLARE_PTR(KNamedBag, KThingPtr);
