#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KThingPtr.h"

#include <cstdint>

// Objects under unique 32-bit keys: a direct bag of keys beside a bag of
// objects, entry i being key i with object i.
class KIndexedBag : public KThing {
    K_DECLARE_CLASS(KIndexedBag)
public:
    KIndexedBag();
    // Objects are shared, not copied.
    KIndexedBag(const KIndexedBag& Other);
    KIndexedBag& operator=(const KIndexedBag& Other);
    ~KIndexedBag() override;

    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

    // Nothing when Key is present already: the old entry stays.
    void putIndexedObject(int32_t Key, KThing& Obj);
    bool hasIndex(int32_t Key, int32_t* Pos = nullptr) const;
    // Null, without a report, when there is no such key.
    KThing* getIndexedObject(int32_t Key) const;
    void removeIndexedObject(int32_t Key);
    void removeAll();

    KBag& getKeys() { return keys; }
    const KBag& getKeys() const { return keys; }
    KBag& getObjects() { return objects; }
    const KBag& getObjects() const { return objects; }
    int32_t getSize() const { return keys.getSize(); }
    int32_t getKeyAt(int32_t Pos) const;

    void removeObject(const KThing& Obj);
    void removeAt(int32_t Pos);
    bool hasObject(const KThing& Obj, int32_t* Pos = nullptr) const;

private:
    KBag keys;
    KBag objects;
};

K_DECLARE_PTR(KIndexedBag, KThingPtr);
