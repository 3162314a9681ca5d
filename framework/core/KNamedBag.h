#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KString.h"
#include "core/KThingPtr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Objects under KString names, in insertion order: two bags of equal length,
// entry i being name i with object i. Names are unique under the bag's
// comparison, which is case-sensitive unless the bag is told otherwise.
//
// A bag of more than a few entries finds names through an index kept in
// step with every change made here; the two bags are therefore handed out
// for reading only, and the name strings they hold are not to be changed
// through them. A heap name given to putNamedObject is the exception: it
// stays its giver's to rename, and the bag notices.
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

    void setCaseSensitive(bool B);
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

    const KBag& getNames() const { return names; }
    const KBag& getObjects() const { return objects; }
    int32_t getSize() const { return names.getSize(); }

    void removeObject(const KThing& Obj);
    void removeAt(int32_t Pos);
    bool hasObject(const KThing& Obj, int32_t* Pos = nullptr) const;
    int32_t countName(const KString& Name) const;

private:
    class Index;
    // A name string that a caller gave and may rename, with its text when
    // last looked at.
    struct HeldName {
        const KString* name;
        std::string text;
    };

    bool nameMatches(int32_t Pos, const KString& Sought) const;
    std::string keyOf(const KString& Name) const;
    // The index when the bag is large enough to want one, brought up to
    // date with renamed held names; null for a small bag.
    Index* currentIndex() const;
    int32_t findKey(const std::string& Key, const KString& Name, int32_t Start) const;
    void forgetHeldName(int32_t Pos);
    void dropIndex();

    KBag names;
    KBag objects;
    bool caseSensitive = true;
    // Brought up to date by lookups.
    mutable std::vector<HeldName> heldNames;
    mutable std::unique_ptr<Index> index;
};

K_DECLARE_PTR(KNamedBag, KThingPtr);
