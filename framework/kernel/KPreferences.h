#pragma once

#include "core/KClass.h"
#include "core/KNamedBag.h"
#include "core/KString.h"
#include "core/KThingPtr.h"
#include "core/KVariable.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class KGraphicRectangle;

// A group of named, typed settings (KVariables of the types char, bool,
// short, long, float, double and string), kept in the registry of the
// current user under SOFTWARE\<application name>\<group>. Strings are
// stored as REG_SZ, shorts as REG_DWORD (sign-extended), and the other
// types as REG_BINARY: the type code as one byte, then the value's bytes
// little-endian.
class KPreferences : public KThing {
    K_DECLARE_CLASS(KPreferences)
public:
    KPreferences();
    // Takes over the other group's names and values (shared, never changed
    // in place: a setter puts a new value under the name).
    KPreferences(const KPreferences& other);
    KPreferences& operator=(const KPreferences& other);
    ~KPreferences() override;

    // The registry key of every group is named after the application; the
    // application sets its name here. With no name, save, load and exists
    // do nothing.
    static void setApplicationName(const KString& name);
    static KString getApplicationName();

    void removeAll();
    bool hasValue(const KString& name) const;

    // Each puts a new value under the name, replacing one of that name.
    void setString(const KString& name, const KString& value);
    void setChar(const KString& name, char value);
    void setBool(const KString& name, bool value);
    void setShort(const KString& name, int16_t value);
    void setLong(const KString& name, int32_t value);
    void setFloat(const KString& name, float value);
    void setDouble(const KString& name, double value);
    // The string "KGraphicRectangle" under the name, and the shorts
    // name_X, name_Y, name_W and name_H.
    void setRectangle(const KString& name, const KGraphicRectangle& rectangle);

    // Empty, 0, false or 0.0 when no value of the name is held; otherwise
    // the held value read as the asked type, whatever its own.
    KString getString(const KString& name) const;
    char getChar(const KString& name) const;
    bool getBool(const KString& name) const;
    int16_t getShort(const KString& name) const;
    int32_t getLong(const KString& name) const;
    float getFloat(const KString& name) const;
    double getDouble(const KString& name) const;
    // Empty unless the name's string is exactly "KGraphicRectangle".
    KGraphicRectangle getRectangle(const KString& name) const;

    // Writes every held value into the group's key; values the key holds
    // and this group does not are left. Failures are silent.
    void save(const KString& group);
    // Merges the group's values in: stored values replace held ones of the
    // same name, others stay. When the user has no key for the application
    // at all, the machine-wide one is read instead.
    void load(const KString& group);
    bool exists(const KString& group) const;

    const KNamedBag& getValues() const { return values; }

private:
    void putValue(const KString& name, KThing& value);
    bool findValue(const KString& name, KThing*& value) const;
    void mergeValues(const std::vector<std::pair<std::string, KThingPtr>>& read);

    KNamedBag values;
};

K_DECLARE_PTR(KPreferences, KThingPtr);
