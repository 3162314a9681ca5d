#pragma once

#include "core/KClass.h"
#include "core/KString.h"
#include "core/KThingPtr.h"

#include <cstdint>

// A tagged value: a type code and either a plain value in eight shared bytes
// or a counted reference to a string or another object. Nothing converts
// between kinds: each getter reads the bytes of its own kind from byte 0.
// The type codes are stored in files and in the registry.
class KVariable : public KThing {
    K_DECLARE_CLASS(KVariable)
public:
    enum Type : int32_t {
        Char = 0,
        Bool = 1,
        Short = 2,
        Long = 3,
        Float = 4,
        Double = 5,
        String = 6,
        Object = 7,
        UChar = 8,
        UShort = 9,
        ULong = 10,
    };

    KVariable();
    explicit KVariable(char V);
    explicit KVariable(bool V);
    explicit KVariable(int16_t V);
    explicit KVariable(int32_t V);
    explicit KVariable(float V);
    explicit KVariable(double V);
    explicit KVariable(uint8_t V);
    explicit KVariable(uint16_t V);
    explicit KVariable(uint32_t V);
    explicit KVariable(const KString& S);
    KVariable(const KVariable& Other);
    ~KVariable() override;

    // Type and all eight value bytes; the attached object becomes Other's
    // (shared), or is released when Other has none.
    KVariable& operator=(const KVariable& Other);

    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

    // Makes the attached reference refer to Obj, releasing the previous one.
    virtual void attachObject(KThing& Obj);
    virtual void detachObject();

    int32_t getType() const { return type; }
    void setType(int32_t T) { type = T; }

    // Plain setters write only their own bytes and leave anything attached.
    void setChar(char V);
    void setBool(bool V);
    void setShort(int16_t V);
    void setLong(int32_t V);
    void setFloat(float V);
    void setDouble(double V);
    void setUChar(uint8_t V);
    void setUShort(uint16_t V);
    void setULong(uint32_t V);

    char getChar() const;
    bool getBool() const;
    int16_t getShort() const;
    int32_t getLong() const;
    float getFloat() const;
    double getDouble() const;
    uint8_t getUChar() const;
    uint16_t getUShort() const;
    uint32_t getULong() const;

    // A heap string is shared with the caller; any other is copied.
    void setString(const KString& S);
    // A copy of the attached string for type 6; the empty string otherwise.
    KString getString() const;
    // Only heap objects can be attached (error 3 otherwise).
    void setObject(KThing& Obj);
    // The attached object for type 7; null otherwise.
    KThing* getObject() const;
    bool getObject(KThingPtr& P) const;

    KThing& getAttachedObject() const;
    bool hasAttachedObject() const { return attached.getObjectPointer() != nullptr; }

private:
    template <class T> void store(const T& V, int32_t T_);
    template <class T> T load() const;

    KThingPtr attached;
    int32_t type = Long;
    uint8_t value[8] = {};
};

K_DECLARE_PTR(KVariable, KThingPtr);
