#include "kernel/KPreferences.h"

#include "core/KVariable.h"
#include "kernel/KNativeOS.h"
#include "platform/Registry.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

K_DEFINE_CLASS(KPreferences)

namespace {

KString& applicationName()
{
    static KString name;
    return name;
}

std::string textOf(const KString& s)
{
    return std::string(s.getText() ? s.getText() : "", static_cast<size_t>(s.getLength()));
}

void putLE(std::vector<uint8_t>& out, uint64_t bits, int count)
{
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

uint64_t getLE(const uint8_t* in, size_t from, int count)
{
    uint64_t bits = 0;
    for (int i = 0; i < count; ++i)
        bits |= static_cast<uint64_t>(in[from + static_cast<size_t>(i)]) << (8 * i);
    return bits;
}

// The group key; the user's, or the machine's when the user has no key for
// the application at all. Null when there is none; the caller closes it.
platform::RegistryKey openGroupKey(const KString& group)
{
    using namespace platform;
    const std::string app = textOf(applicationName());
    if (app.empty())
        return nullptr;
    RegistryKey appKey = nullptr;
    for (RegistryKey root : { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE }) {
        RegistryKey software = nullptr;
        if (openRegistryKey(root, "SOFTWARE", software) != ERROR_SUCCESS)
            return nullptr;
        const int32_t r = openRegistryKey(software, app, appKey);
        closeRegistryKey(software);
        if (r == ERROR_SUCCESS)
            break;
        appKey = nullptr;
    }
    if (!appKey)
        return nullptr;
    RegistryKey groupKey = nullptr;
    if (openRegistryKey(appKey, textOf(group), groupKey) != ERROR_SUCCESS)
        groupKey = nullptr;
    closeRegistryKey(appKey);
    return groupKey;
}

}

KPreferences::KPreferences() = default;

KPreferences::KPreferences(const KPreferences& other)
    : KThing(other)
{
    values = other.values;
}

KPreferences& KPreferences::operator=(const KPreferences& other)
{
    if (this != &other)
        values = other.values;
    return *this;
}

KPreferences::~KPreferences() = default;

void KPreferences::setApplicationName(const KString& name) { applicationName() = name; }

KString KPreferences::getApplicationName() { return applicationName(); }

void KPreferences::removeAll() { values.removeAll(); }

bool KPreferences::hasValue(const KString& name) const { return values.hasName(name); }

void KPreferences::putValue(const KString& name, KThing& value)
{
    // A copy, so that a caller's heap string is never shared as the entry's name.
    const KString key(name);
    values.putNamedObject(key, value, true);
}

bool KPreferences::findValue(const KString& name, KThing*& value) const
{
    int32_t position = 0;
    if (!values.hasName(name, &position) || !values.getObjects().hasObjectAt(position))
        return false;
    // Only the setters fill the bag: every object is a KVariable.
    value = &values.getObjects()[position];
    return true;
}

void KPreferences::setString(const KString& name, const KString& value)
{
    KVariablePtr v(new KVariable(KString(value)));
    putValue(name, *v);
}

void KPreferences::setChar(const KString& name, char value)
{
    KVariablePtr v(new KVariable(value));
    putValue(name, *v);
}

void KPreferences::setBool(const KString& name, bool value)
{
    KVariablePtr v(new KVariable(value));
    putValue(name, *v);
}

void KPreferences::setShort(const KString& name, int16_t value)
{
    KVariablePtr v(new KVariable(value));
    putValue(name, *v);
}

void KPreferences::setLong(const KString& name, int32_t value)
{
    KVariablePtr v(new KVariable(value));
    putValue(name, *v);
}

void KPreferences::setFloat(const KString& name, float value)
{
    KVariablePtr v(new KVariable(value));
    putValue(name, *v);
}

void KPreferences::setDouble(const KString& name, double value)
{
    KVariablePtr v(new KVariable(value));
    putValue(name, *v);
}

KString KPreferences::getString(const KString& name) const
{
    KThing* v = nullptr;
    return findValue(name, v) ? static_cast<KVariable*>(v)->getString() : KString();
}

char KPreferences::getChar(const KString& name) const
{
    KThing* v = nullptr;
    return findValue(name, v) ? static_cast<KVariable*>(v)->getChar() : 0;
}

bool KPreferences::getBool(const KString& name) const
{
    KThing* v = nullptr;
    return findValue(name, v) ? static_cast<KVariable*>(v)->getBool() : false;
}

int16_t KPreferences::getShort(const KString& name) const
{
    KThing* v = nullptr;
    return findValue(name, v) ? static_cast<KVariable*>(v)->getShort() : 0;
}

int32_t KPreferences::getLong(const KString& name) const
{
    KThing* v = nullptr;
    return findValue(name, v) ? static_cast<KVariable*>(v)->getLong() : 0;
}

float KPreferences::getFloat(const KString& name) const
{
    KThing* v = nullptr;
    return findValue(name, v) ? static_cast<KVariable*>(v)->getFloat() : 0.0f;
}

double KPreferences::getDouble(const KString& name) const
{
    KThing* v = nullptr;
    return findValue(name, v) ? static_cast<KVariable*>(v)->getDouble() : 0.0;
}

void KPreferences::save(const KString& group)
{
    using namespace platform;
    const std::string app = textOf(applicationName());
    if (app.empty())
        return;
    RegistryKey software = nullptr;
    if (openRegistryKey(HKEY_CURRENT_USER, "SOFTWARE", software) != ERROR_SUCCESS)
        return;
    RegistryKey appKey = nullptr;
    if (createRegistryKey(software, app, appKey) != ERROR_SUCCESS) {
        closeRegistryKey(software);
        return;
    }
    RegistryKey groupKey = nullptr;
    if (createRegistryKey(appKey, textOf(group), groupKey) != ERROR_SUCCESS) {
        closeRegistryKey(appKey);
        closeRegistryKey(software);
        return;
    }
    // The group is written in one change of the store, not one per value.
    std::vector<RegistryValue> written;
    for (int32_t i = 0; i < values.getSize(); ++i) {
        if (!values.getObjects().hasObjectAt(i) || !values.getNames().hasObjectAt(i))
            continue;
        const std::string name = textOf(static_cast<const KString&>(values.getNames()[i]));
        const KVariable& v = static_cast<const KVariable&>(values.getObjects()[i]);
        std::vector<uint8_t> data;
        uint32_t type = REG_BINARY;
        switch (v.getType()) {
        case KVariable::String:
            type = REG_SZ;
            {
                const std::string text = textOf(v.getString());
                data.assign(text.begin(), text.end());
            }
            data.push_back(0);
            break;
        case KVariable::Short:
            type = REG_DWORD;
            putLE(data, static_cast<uint32_t>(static_cast<int32_t>(v.getShort())), 4);
            break;
        case KVariable::Char:
            data = { KVariable::Char, static_cast<uint8_t>(v.getChar()) };
            break;
        case KVariable::Bool:
            data = { KVariable::Bool, static_cast<uint8_t>(v.getBool() ? 1 : 0) };
            break;
        case KVariable::Long:
            data = { KVariable::Long };
            putLE(data, static_cast<uint32_t>(v.getLong()), 4);
            break;
        case KVariable::Float:
            data = { KVariable::Float };
            putLE(data, std::bit_cast<uint32_t>(v.getFloat()), 4);
            break;
        case KVariable::Double:
            data = { KVariable::Double };
            putLE(data, std::bit_cast<uint64_t>(v.getDouble()), 8);
            break;
        default:
            knsNotYetImplemented("KPreferences::save - unimplemented data format");
            continue;
        }
        written.push_back(RegistryValue { name, type, std::move(data) });
    }
    setRegistryValues(groupKey, written);
    closeRegistryKey(groupKey);
    closeRegistryKey(appKey);
    closeRegistryKey(software);
}

namespace {

constexpr const char* kUnknownRegisterFormat = "KPreferences::load unimplemented register format";
constexpr const char* kUnknownDataFormat = "KPreferences::load unimplemented data format";

// A stored value as the variable it holds; null, and why, for a form that
// is not ours.
KVariable* variableOf(uint32_t type, const uint8_t* data, size_t size, const char*& refused)
{
    using namespace platform;
    if (type == REG_SZ) {
        const uint8_t* end = std::find(data, data + size, uint8_t(0));
        KString text;
        text.setText(reinterpret_cast<const char*>(data), static_cast<int32_t>(end - data));
        return new KVariable(text);
    }
    if (type == REG_DWORD && size == 4)
        return new KVariable(static_cast<int16_t>(getLE(data, 0, 2)));
    if (type != REG_BINARY && type != REG_DWORD) {
        refused = kUnknownRegisterFormat;
        return nullptr;
    }
    // A REG_DWORD of another length, or a binary value too short for its
    // tag, is not one of ours.
    const int tag = (type == REG_BINARY && size > 0) ? data[0] : -1;
    if (tag == KVariable::Char && size >= 2)
        return new KVariable(static_cast<char>(data[1]));
    if (tag == KVariable::Bool && size >= 2)
        return new KVariable(data[1] != 0);
    if (tag == KVariable::Long && size >= 5)
        return new KVariable(static_cast<int32_t>(static_cast<uint32_t>(getLE(data, 1, 4))));
    if (tag == KVariable::Float && size >= 5)
        return new KVariable(std::bit_cast<float>(static_cast<uint32_t>(getLE(data, 1, 4))));
    if (tag == KVariable::Double && size >= 9)
        return new KVariable(std::bit_cast<double>(getLE(data, 1, 8)));
    refused = kUnknownDataFormat;
    return nullptr;
}

// A value read from the store, under a copy of its name: the group's names
// are its own.
void putStoredValue(KNamedBag& into, const std::string& name, KThing& value)
{
    KString key;
    key.setText(name.data(), static_cast<int32_t>(name.size()));
    into.putNamedObject(key, value, true);
}

// Where the visited values go: straight into an empty group's bag, or
// into a list to be merged with the values held.
struct StoredValues {
    KNamedBag* empty = nullptr;
    std::vector<std::pair<std::string, KThingPtr>> read;
    // Reported once the visit is over: a box may run events that use the
    // registry, which must not change under the visit.
    std::vector<const char*> refused;
};

void takeStoredValue(void* context, const std::string& name, uint32_t type, const uint8_t* data, size_t size)
{
    auto* into = static_cast<StoredValues*>(context);
    const char* refused = nullptr;
    KVariable* variable = variableOf(type, data, size, refused);
    if (!variable) {
        into->refused.push_back(refused);
        return;
    }
    KThingPtr value(variable);
    if (into->empty)
        putStoredValue(*into->empty, name, *value);
    else
        into->read.emplace_back(name, std::move(value));
}

}

void KPreferences::load(const KString& group)
{
    platform::RegistryKey groupKey = openGroupKey(group);
    if (!groupKey)
        return;
    // Read from one look at the store. Into an empty group, the usual
    // case, the values go in place; otherwise they are read first and
    // merged in once, so that the held values are not moved once per value
    // replaced. Names and data of any length are read: nothing that save
    // wrote is lost.
    StoredValues stored;
    if (values.getSize() == 0)
        stored.empty = &values;
    const int32_t found = platform::visitRegistryValues(groupKey, takeStoredValue, &stored);
    platform::closeRegistryKey(groupKey);
    for (const char* refused : stored.refused)
        knsNotYetImplemented(refused);
    if (found == platform::ERROR_SUCCESS)
        mergeValues(stored.read);
}

void KPreferences::mergeValues(const std::vector<std::pair<std::string, KThingPtr>>& read)
{
    if (read.empty())
        return;
    // As putting each in turn would leave them: held values of other names
    // in their order, then the read ones in theirs. The names of one key
    // are unique in the store, so the read ones need no matching among
    // themselves.
    std::unordered_set<std::string_view> readNames;
    readNames.reserve(read.size());
    for (const auto& entry : read)
        readNames.insert(entry.first);
    KNamedBag merged;
    merged.setCaseSensitive(values.isCaseSensitive());
    const KBag& names = values.getNames();
    const KBag& objects = values.getObjects();
    for (int32_t i = 0; i < values.getSize(); ++i) {
        if (!names.hasObjectAt(i) || !objects.hasObjectAt(i))
            continue;
        const KString& name = static_cast<const KString&>(names[i]);
        const std::string_view text(
            name.getText() ? name.getText() : "", static_cast<size_t>(name.getLength()));
        if (!readNames.count(text))
            merged.putNamedObject(KString(name), objects[i], true);
    }
    for (const auto& [name, value] : read)
        putStoredValue(merged, name, *value);
    values = merged;
}

bool KPreferences::exists(const KString& group) const
{
    platform::RegistryKey groupKey = openGroupKey(group);
    if (!groupKey)
        return false;
    platform::closeRegistryKey(groupKey);
    return true;
}
