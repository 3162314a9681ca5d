/*
 * Keeps one value as a type code plus either eight raw bytes or a counted reference, and saves and
 * loads it as a class block. The plain setters go through store and their getters through load,
 * while strings and objects go through attachObject and leave the bytes alone. The type decides
 * what is written, and on loading the stored type is read first because it selects how the rest is
 * read. Bytes, type and reference are separate state, so changing one does not clear the others.
 */
#include "core/KVariable.h"

#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KError.h"
#include "core/KFile.h"

#include <cstring>

K_DEFINE_CLASS(KVariable)

namespace {

// What getAttachedObject hands back after its report, so that a caller that
// goes on never touches address 0.
KThing& placeholderObject()
{
    // Made on first use and shared by every failing call, so a change made through the returned
    // reference is still there for the next one.
    static KThing thing;
    return thing;
}

} // namespace

// Copies only sizeof(T) bytes, so the rest keep their earlier content: setDouble followed by
// setShort replaces bytes 0 and 1 and leaves 2 to 7.
template <class T> void KVariable::store(const T& V, int32_t T_)
{
    static_assert(sizeof(T) <= sizeof(value));
    std::memcpy(value, &V, sizeof(T));
    setType(T_);
}

// The type is not consulted, so the caller must ask for the kind that was stored. Going through
// memcpy avoids reading the byte array through a pointer of another type, which alignment and
// aliasing rules forbid.
template <class T> T KVariable::load() const
{
    static_assert(sizeof(T) <= sizeof(value));
    T v;
    std::memcpy(&v, value, sizeof(T));
    return v;
}

KVariable::KVariable() = default;
KVariable::KVariable(char V) { setChar(V); }
KVariable::KVariable(bool V) { setBool(V); }
KVariable::KVariable(int16_t V) { setShort(V); }
KVariable::KVariable(int32_t V) { setLong(V); }
KVariable::KVariable(float V) { setFloat(V); }
KVariable::KVariable(double V) { setDouble(V); }
KVariable::KVariable(uint8_t V) { setUChar(V); }
KVariable::KVariable(uint16_t V) { setUShort(V); }
KVariable::KVariable(uint32_t V) { setULong(V); }
KVariable::KVariable(const KString& S) { setString(S); }

// The attached object is shared with Other, not cloned, so a change to it shows through both
// variables.
KVariable::KVariable(const KVariable& Other)
    : KThing(Other)
    , type(Other.type)
{
    std::memcpy(value, Other.value, sizeof(value));
    if (Other.hasAttachedObject())
        attachObject(Other.attached.getObject());
}

KVariable::~KVariable() { detachObject(); }

KVariable& KVariable::operator=(const KVariable& Other)
{
    // Self-assignment would have memcpy copy a buffer onto itself, which the language does not
    // define for overlapping ranges.
    if (this == &Other)
        return *this;
    type = Other.type;
    std::memcpy(value, Other.value, sizeof(value));
    if (Other.hasAttachedObject())
        attachObject(Other.attached.getObject());
    else
        detachObject();
    return *this;
}

void KVariable::attachObject(KThing& Obj) { attached.setObject(Obj); }

void KVariable::detachObject() { attached.releaseObject(); }

void KVariable::setChar(char V) { store(V, Char); }
void KVariable::setBool(bool V) { store(static_cast<uint8_t>(V ? 1 : 0), Bool); }
void KVariable::setShort(int16_t V) { store(V, Short); }
void KVariable::setLong(int32_t V) { store(V, Long); }
void KVariable::setFloat(float V) { store(V, Float); }
void KVariable::setDouble(double V) { store(V, Double); }
void KVariable::setUChar(uint8_t V) { store(V, UChar); }
void KVariable::setUShort(uint16_t V) { store(V, UShort); }
void KVariable::setULong(uint32_t V) { store(V, ULong); }

char KVariable::getChar() const { return load<char>(); }
// Tests byte 0 alone instead of loading a bool, since a byte other than 0 or 1 is not a valid
// bool.
bool KVariable::getBool() const { return value[0] != 0; }
int16_t KVariable::getShort() const { return load<int16_t>(); }
int32_t KVariable::getLong() const { return load<int32_t>(); }
float KVariable::getFloat() const { return load<float>(); }
double KVariable::getDouble() const { return load<double>(); }
uint8_t KVariable::getUChar() const { return load<uint8_t>(); }
uint16_t KVariable::getUShort() const { return load<uint16_t>(); }
uint32_t KVariable::getULong() const { return load<uint32_t>(); }

void KVariable::setString(const KString& S)
{
    // A heap string is shared, so later edits by its other holders show here. The const_cast is
    // needed because attaching takes a mutable reference. A string off the heap would die with its
    // owner, so a counted copy is attached instead.
    if (S.isOnHeap())
        attachObject(const_cast<KString&>(S));
    else
        attachObject(*new KString(S));
    setType(String);
}

KString KVariable::getString() const
{
    // Both tests matter: setType can change the code with nothing attached, and attachObject can
    // attach something that is not a string without touching the code.
    if (type == String) {
        if (auto* s = dynamic_cast<const KString*>(attached.getObjectPointer()))
            return *s;
    }
    return KString();
}

void KVariable::setObject(KThing& Obj)
{
    // Refused before anything changes, so the earlier type and attachment survive the error.
    if (!Obj.isOnHeap()) {
        reportError(3, "Object not on heap!");
        return;
    }
    attachObject(Obj);
    setType(Object);
}

KThing* KVariable::getObject() const { return type == Object ? attached.getObjectPointer() : nullptr; }

bool KVariable::getObject(KThingPtr& P) const
{
    // Unlike the overload without arguments this ignores the type, so an attached string is handed
    // out as well.
    P.releaseObject();
    if (hasAttachedObject())
        P.setObject(attached);
    return hasAttachedObject();
}

KThing& KVariable::getAttachedObject() const
{
    if (!hasAttachedObject()) {
        reportError(18, "KThing& KThingPtr::getObject() const");
        return placeholderObject();
    }
    return attached.getObject();
}

// Section 1: the type as a short, then the value of the type's kind: its
// bytes big-endian, the string's own block, or the object's class ID and
// its own block. Other types, and a string or object type with nothing
// (writable) attached, store the type alone.
void KVariable::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, KVariable::getStaticClass());
    writer.newSection(1);
    F.writeShort(static_cast<int16_t>(type & 0xFFFF));
    switch (type) {
    case Char:
    case UChar:
        F.writeChar(static_cast<char>(value[0]));
        break;
    case Bool:
        F.writeBool(value[0] != 0);
        break;
    case Short:
    case UShort:
        // An unsigned short shares this path because only the bits matter: 65535 is fetched as -1,
        // and the reader copies the same 16 bits back.
        F.writeShort(getShort());
        break;
    case Long:
    case ULong:
        F.writeLong(getLong());
        break;
    case Float:
        F.writeFloat(getFloat());
        break;
    case Double:
        F.writeDouble(getDouble());
        break;
    case String:
        if (auto* s = dynamic_cast<KString*>(attached.getObjectPointer()))
            s->writeToFile(F, 1);
        break;
    case Object:
        if (KThing* object = attached.getObjectPointer()) {
            if (KClass* objectClass = object->getClass()) {
                // The ID goes before the object's block, since the reader needs it to pick the
                // class to create or to pass the block over.
                F.writeLong(objectClass->getID());
                object->writeToFile(F, 1);
            }
        }
        break;
    default:
        break;
    }
    writer.end();
}

void KVariable::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0;
    int32_t sections = 0;
    int32_t tag = -1;
    reader.begin(F, KVariable::getStaticClass(), version, sections);
    reader.nextSection(tag);
    // Taken before the type is read, so it marks the end of the section's data; a position still
    // below it later means that something follows the type.
    const int64_t sectionEnd = static_cast<int64_t>(F.getPosition()) + reader.getSectionDataSize();
    if (tag == 1 && reader.fits(2)) {
        int16_t stored = 0;
        F.readShort(stored);
        // Assigned before the value is read, so when the value does not fit the variable has the
        // new type with its old bytes. An unknown code is kept too, with no value read.
        type = stored;
        switch (type) {
        case Char:
        case UChar:
        case Bool:
            if (reader.fits(1)) {
                char byte = 0;
                F.readChar(byte);
                // Only a stored 1 counts as true; a 2, for example, loads as false. The character
                // kinds keep the byte as it is.
                value[0] = type == Bool ? (byte == 1 ? 1 : 0) : static_cast<uint8_t>(byte);
            }
            break;
        case Short:
        case UShort:
            if (reader.fits(2)) {
                int16_t v = 0;
                F.readShort(v);
                std::memcpy(value, &v, sizeof(v));
            }
            break;
        case Long:
        case ULong:
            if (reader.fits(4)) {
                int32_t v = 0;
                F.readLong(v);
                std::memcpy(value, &v, sizeof(v));
            }
            break;
        case Float:
            if (reader.fits(4)) {
                float v = 0;
                F.readFloat(v);
                std::memcpy(value, &v, sizeof(v));
            }
            break;
        case Double:
            if (reader.fits(8)) {
                double v = 0;
                F.readDouble(v);
                std::memcpy(value, &v, sizeof(v));
            }
            break;
        case String:
            // Released first, so a section without a string leaves nothing attached instead of the
            // string held before loading.
            detachObject();
            // A string type stored without its string ends the section here.
            if (sectionEnd > F.getPosition()) {
                KString text;
                text.readFromFile(F);
                // The local string ends with this scope, so a heap copy is what the counted
                // reference holds.
                attachObject(*new KString(text));
            }
            break;
        case Object:
            detachObject();
            if (sectionEnd > F.getPosition() && reader.fits(4)) {
                int32_t classID = 0;
                F.readLong(classID);
                // A class this program does not have is passed over, and
                // the variable stays an object variable with nothing attached.
                if (!KClassReader::isClassReadable(classID)) {
                    // Counted only when skipBlock reports success.
                    if (KClassReader::skipBlock(F))
                        KReadTolerance::mismatchedBlocks += 1;
                } else if (KThing* object = KClassReader::readObject(F, classID)) {
                    attachObject(*object);
                }
            }
            break;
        default:
            break;
        }
    }
    reader.end();
}
