#pragma once

#include "app/legacy/ZThing.h"

#include <cstdint>
#include <string>

class ZFile;

// One class record of the old-version reader's own registry: a name, a
// create procedure, a version and a class ID computed from the name. The
// registry is a list in registration order whose records are never
// removed.
class ZClass : public ZThing {
public:
    using CreateProc = ZThing* (*)();

    ZClass(const ZClass&) = delete;
    ZClass& operator=(const ZClass&) = delete;

    // Appends a record with a generated class ID; a colliding ID is fatal.
    static ZClass* registerClass(const char* Name, CreateProc Proc, int32_t Version);
    // Null after the alert "Class Was Not Registered." when none matches.
    static ZClass* findClass(const char* Name);
    static ZClass* findClass(int32_t ClassID);
    static ZClass* findClass(CreateProc Proc);
    static bool isRegistered(int32_t ClassID);
    static int32_t getClassCount();
    // The product of the name's bytes as signed 8-bit values, from 1,
    // wrapping at 32 bits.
    static int32_t classIDOfName(const char* Name);
    // Forgets every record; for tests that start a program twice.
    static void unregisterAll();
    // The records in registration order.
    static ZClass* getFirstClass();
    ZClass* getNext() const { return next; }

    // Reads a class record (ID and version) and accepts it only when the ID
    // is the expected record's; otherwise "Wrong Class." when another
    // registered class has it, else "Invalid Class.", and the stream is
    // marked damaged. A stream that failed already reads nothing and
    // answers false without a word.
    static bool readClassInfo(const ZClass* Expected, ZFile& F, int32_t* Version = nullptr);
    static void writeClassInfo(const ZClass* Record, ZFile& F);

    const std::string& getName() const { return name; }
    CreateProc getCreateProc() const { return createProc; }
    int32_t getVersion() const { return version; }
    int32_t getClassID() const { return classID; }
    void setVersion(int32_t Version) { version = Version; }
    void setCreateProc(CreateProc Proc) { createProc = Proc; }
    void setName(const char* Name) { name = Name ? Name : ""; }
    void setClassID(int32_t ID) { classID = ID; }
    // Fatal "CreateProc==NULL!" when the record has no create procedure.
    ZThing* createObject() const;
    // Fatal "Class Already Registered!" when the record has an ID, and
    // "Class ID Collision!" when another record has the same one.
    void generateClassID();

private:
    ZClass() = default;

    ZClass* next = nullptr;
    std::string name;
    CreateProc createProc = nullptr;
    int32_t version = 1;
    int32_t classID = 0;
};
