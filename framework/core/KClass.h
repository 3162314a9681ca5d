#pragma once

#include "core/KThing.h"
#include "core/KError.h"

// One record of the class registry: a global list in registration order,
// whose first record is the root of the class tree, with an index by ID and
// by name beside it.
class KClass : public KThing {
public:
    KClass();
    ~KClass() override;

    // RecordSlot, when given, is the class's own record pointer: emptying the
    // registry sets it back to null, so no class keeps a released record.
    static KClass* registerClass(const char* Name, KClass* SuperClass, KCreateProc Proc, int32_t Version,
        KClass** RecordSlot = nullptr);
    static KClass* findClass(const char* Name);
    static KClass* findClass(KCreateProc P);
    static KClass* findClass(int32_t ID);
    // The record of ID, or null without a report: for readers that meet
    // IDs from a file.
    static KClass* lookUpClass(int32_t ID);
    static bool isRegistered(const char* Name);
    static bool isIDUsed(int32_t ID);
    static void unregisterAll();
    static KClass* getFirstClass();

    KThing* createObject() const;

    bool isEqual(const KClass* C) const;
    bool isSubClass(const KClass* C) const;
    bool isSuperClass(const KClass* C) const;
    bool isEqualOrSubClass(const KClass* C) const { return isEqual(C) || isSubClass(C); }
    bool isEqualOrSuperClass(const KClass* C) const { return isEqual(C) || isSuperClass(C); }
    bool isEqual(const KClass& C) const { return isEqual(&C); }
    bool isSubClass(const KClass& C) const { return isSubClass(&C); }
    bool isSuperClass(const KClass& C) const { return isSuperClass(&C); }
    bool isEqualOrSubClass(const KClass& C) const { return isEqualOrSubClass(&C); }
    bool isEqualOrSuperClass(const KClass& C) const { return isEqualOrSuperClass(&C); }
    bool operator==(const KClass& C) const { return classID == C.classID; }

    int32_t getID() const { return classID; }
    const char* getName() const { return name; }
    int32_t getVersion() const { return version; }
    KClass* getSuperClass() const { return superClass; }
    KClass* getNext() const { return next; }
    KCreateProc getCreateProc() const { return createProc; }
    void setName(const char* Name);
    void setCreateProc(KCreateProc Proc) { createProc = Proc; }
    void setVersion(int32_t Version) { version = Version; }
    void setID(int32_t ID);
    void generateClassID();
    // Whether the class reader may create objects of the class: false for a
    // class without a stored form (the application, windows, managers), and
    // so for all its subclasses.
    void setStorable(bool Storable) { storable = Storable; }
    bool isStorable() const;

    // The ID of a class name: the product of its bytes as signed 8-bit
    // values, wrapping in 32 bits; 1 for no name.
    static int32_t classIDOfName(const char* Name);

private:
    void reindexIfListed();

    KClass* next = nullptr;
    KClass* superClass = nullptr;
    char* name = nullptr;
    KCreateProc createProc = nullptr;
    int32_t version = 1;
    int32_t classID = 0;
    KClass** recordSlot = nullptr;
    bool storable = true;
    bool indexed = false;
};

// The registration machinery of a registered class X: put K_DECLARE_CLASS(X)
// in the class body and K_DEFINE_CLASS(X) in its source file. A class that
// has an operation named create of its own names its create procedure with
// the _CREATE forms.
#define K_DECLARE_CLASS(X) K_DECLARE_CLASS_CREATE(X, create)
#define K_DEFINE_CLASS(X) K_DEFINE_CLASS_CREATE(X, create)

#define K_DECLARE_CLASS_CREATE(X, CreateProc)                                                                \
public:                                                                                                      \
    static KClass* registerClass(const char* Name, KClass* SuperClass, int32_t Version);                     \
    static KClass* getStaticClass();                                                                         \
    static KThing* CreateProc();                                                                             \
    KClass* getClass() const override;                                                                       \
    bool isOwnClassRegistered() const override;                                                              \
                                                                                                             \
private:                                                                                                     \
    static KClass* classRecord;                                                                              \
                                                                                                             \
public:

#define K_DEFINE_CLASS_CREATE(X, CreateProc)                                                                 \
    KClass* X::classRecord = nullptr;                                                                        \
    KClass* X::registerClass(const char* Name, KClass* SuperClass, int32_t Version)                          \
    {                                                                                                        \
        classRecord = KClass::registerClass(Name, SuperClass, &X::CreateProc, Version, &classRecord);       \
        return classRecord;                                                                                  \
    }                                                                                                        \
    KClass* X::getStaticClass()                                                                              \
    {                                                                                                        \
        if (!classRecord)                                                                                    \
            reportError(18, "Unregistered Class");                                                           \
        return classRecord;                                                                                  \
    }                                                                                                        \
    KThing* X::CreateProc() { return new X(); }                                                              \
    KClass* X::getClass() const                                                                              \
    {                                                                                                        \
        if (!classRecord)                                                                                    \
            reportError(18, "getClass()");                                                                   \
        return classRecord;                                                                                  \
    }                                                                                                        \
    bool X::isOwnClassRegistered() const { return classRecord != nullptr; }
