#include "core/KVariable.h"

#include "core/KError.h"

#include <cstring>

K_DEFINE_CLASS(KVariable)

namespace {

// What getAttachedObject hands back after its report, so that a caller that
// goes on never touches address 0.
KThing& placeholderObject()
{
    static KThing thing;
    return thing;
}

} // namespace

template <class T>
void KVariable::store(const T& V, int32_t T_)
{
    static_assert(sizeof(T) <= sizeof(value));
    std::memcpy(value, &V, sizeof(T));
    setType(T_);
}

template <class T>
T KVariable::load() const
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

KVariable::KVariable(const KVariable& Other) : KThing(Other), type(Other.type)
{
    std::memcpy(value, Other.value, sizeof(value));
    if (Other.hasAttachedObject())
        attachObject(Other.attached.getObject());
}

KVariable::~KVariable() { detachObject(); }

KVariable& KVariable::operator=(const KVariable& Other)
{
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
    if (S.isOnHeap())
        attachObject(const_cast<KString&>(S));
    else
        attachObject(*new KString(S));
    setType(String);
}

KString KVariable::getString() const
{
    if (type == String) {
        if (auto* s = dynamic_cast<const KString*>(attached.getObjectPointer()))
            return *s;
    }
    return KString();
}

void KVariable::setObject(KThing& Obj)
{
    if (!Obj.isOnHeap()) {
        reportError(3, "Object not on heap!");
        return;
    }
    attachObject(Obj);
    setType(Object);
}

KThing* KVariable::getObject() const
{
    return type == Object ? attached.getObjectPointer() : nullptr;
}

bool KVariable::getObject(KThingPtr& P) const
{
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
