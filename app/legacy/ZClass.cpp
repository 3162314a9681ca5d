/*
 * Keeps a linked list of class records and uses it to stamp and check the data of objects in a
 * stream. Registration appends a record and gives it an ID computed from its name; the lookups
 * walk the list from its head and return the first match. A class's write puts its record's ID and
 * version before its fields, and its read passes the same record to readClassInfo before taking
 * them. A class therefore has to be registered before it is looked up, read or written.
 */
#include "app/legacy/ZClass.h"

#include "app/legacy/ZFile.h"

#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"

namespace {

ZClass* head = nullptr;

}

int32_t ZClass::classIDOfName(const char* Name)
{
    // Unsigned arithmetic keeps the wrap well defined. "AB" gives 65 * 66 = 4290, and so does
    // "BA", so two such names collide. A byte of 0xE9 counts as -23 whatever the sign of plain
    // char; a null or empty name gives 1.
    uint32_t id = 1;
    for (const char* c = Name; c && *c; ++c)
        id *= static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*c)));
    return static_cast<int32_t>(id);
}

ZClass* ZClass::registerClass(const char* Name, CreateProc Proc, int32_t Version)
{
    auto* record = new ZClass();
    record->name = Name ? Name : "";
    record->createProc = Proc;
    record->version = Version;
    // In the list with ID 0 while the ID is checked, so a product of 0
    // collides as well.
    ZClass** tail = &head;
    while (*tail)
        tail = &(*tail)->next;
    *tail = record;
    record->generateClassID();
    return record;
}

void ZClass::generateClassID()
{
    if (classID != 0)
        knsFatalError(KApplication::translate("ZClass::generateClassID").getText(),
            KApplication::translate("Class Already Registered!").getText());
    const int32_t id = classIDOfName(name.c_str());
    for (ZClass* r = head; r; r = r->next)
        if (r->classID == id)
            knsFatalError(KApplication::translate("ZClass::generateClassID").getText(),
                KApplication::translate("Class ID Collision!").getText());
    classID = id;
}

ZClass* ZClass::findClass(const char* Name)
{
    for (ZClass* r = head; r; r = r->next)
        if (Name && r->name == Name)
            return r;
    knsAlert(KApplication::translate("ZClass::findClass"), KApplication::translate("Class Was Not Registered."));
    return nullptr;
}

ZClass* ZClass::getFirstClass() { return head; }

ZClass* ZClass::findClass(int32_t ClassID)
{
    for (ZClass* r = head; r; r = r->next)
        if (r->classID == ClassID)
            return r;
    knsAlert(KApplication::translate("ZClass::findClass"), KApplication::translate("Class Was Not Registered."));
    return nullptr;
}

bool ZClass::isRegistered(int32_t ClassID)
{
    // Gives no alert, unlike findClass, so readClassInfo can use it to choose its message.
    for (ZClass* r = head; r; r = r->next)
        if (r->classID == ClassID)
            return true;
    return false;
}

int32_t ZClass::getClassCount()
{
    int32_t n = 0;
    for (ZClass* r = head; r; r = r->next)
        ++n;
    return n;
}

void ZClass::unregisterAll()
{
    while (head) {
        ZClass* r = head;
        // The head moves on before the delete, since the link is gone with the record.
        head = r->next;
        delete r;
    }
}

ZThing* ZClass::createObject() const
{
    if (!createProc)
        knsFatalError(KApplication::translate("ZClass::createObject").getText(),
            KApplication::translate("CreateProc==NULL!").getText());
    return createProc();
}

ZClass* ZClass::findClass(CreateProc Proc)
{
    // A null Proc matches nothing, even when a record holds a null create procedure.
    for (ZClass* r = head; r; r = r->next)
        if (Proc && r->createProc == Proc)
            return r;
    knsAlert(KApplication::translate("ZClass::findClass"), KApplication::translate("Class Was Not Registered."));
    return nullptr;
}

bool ZClass::readClassInfo(const ZClass* Expected, ZFile& F, int32_t* Version)
{
    if (!F.isGood())
        return false;
    int32_t id = 0, version = 0;
    F.readLong(id);
    F.readLong(version);
    if (!F.isGood())
        return false;
    if (Expected && id == Expected->classID) {
        // The version is handed over and not compared, so the caller has to deal with older
        // layouts. On failure *Version keeps its value.
        if (Version)
            *Version = version;
        return true;
    }
    zAlert("ZClass::readClassInfo", isRegistered(id) ? "Wrong Class." : "Invalid Class.");
    F.setDamaged();
    return false;
}

void ZClass::writeClassInfo(const ZClass* Record, ZFile& F)
{
    if (!Record)
        return;
    F.writeLong(Record->classID);
    F.writeLong(Record->version);
}
