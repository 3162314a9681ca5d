#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A registry of keys and typed values, kept in files: the current user's
// store under the user's configuration folder ($XDG_CONFIG_HOME, or
// ~/.config, then "kelvaro/registry"), and a machine-wide one, read-only,
// under the system's ("/etc/xdg/kelvaro/registry", or the first folder of
// $XDG_CONFIG_DIRS that holds one). Key paths are "\"-separated; key and
// value names are bytes (cp1252) compared without regard to ASCII case, and
// keep the case they were made with. Data are kept byte for byte, of any
// length.
//
// A store is read again whenever its file was replaced, and every change is
// written at once, into a new file that replaces the old one in one rename.
// A change is made under an advisory lock (the store's ".lock" file) on a
// fresh read, so two programs sharing a store lose none of each other's
// values. A store file that cannot be read counts as empty; a damaged one
// gives the records before its damage, and the user's is first copied
// beside it (takeRegistryDamage tells of it once).
//
// Calls answer ERROR_SUCCESS or one of the error numbers below.
namespace platform {

using RegistryKey = struct RegistryKeyTag*;

inline RegistryKey const HKEY_CURRENT_USER = reinterpret_cast<RegistryKey>(intptr_t(1));
inline RegistryKey const HKEY_LOCAL_MACHINE = reinterpret_cast<RegistryKey>(intptr_t(2));

constexpr int32_t ERROR_SUCCESS = 0;
constexpr int32_t ERROR_FILE_NOT_FOUND = 2;
constexpr int32_t ERROR_ACCESS_DENIED = 5;
constexpr int32_t ERROR_INVALID_HANDLE = 6;
constexpr int32_t ERROR_WRITE_FAULT = 29;
constexpr int32_t ERROR_INVALID_PARAMETER = 87;
constexpr int32_t ERROR_NO_MORE_ITEMS = 259;

// Value types.
constexpr uint32_t REG_NONE = 0;
constexpr uint32_t REG_SZ = 1;
constexpr uint32_t REG_EXPAND_SZ = 2;
constexpr uint32_t REG_BINARY = 3;
constexpr uint32_t REG_DWORD = 4;
constexpr uint32_t REG_MULTI_SZ = 7;
constexpr uint32_t REG_QWORD = 11;

// Opens an existing key below parent (a root or an open key); an empty
// subKey opens parent again. The SOFTWARE key of each root always exists.
int32_t openRegistryKey(RegistryKey parent, const std::string& subKey, RegistryKey& result);
// Opens the key, making it and any missing keys above it first. The
// machine-wide store is read-only: making a key there is ERROR_ACCESS_DENIED.
int32_t createRegistryKey(RegistryKey parent, const std::string& subKey, RegistryKey& result);
// Roots need no closing; closing one does nothing.
int32_t closeRegistryKey(RegistryKey key);

// Sets a value of the key, replacing one of that name (in its place).
int32_t setRegistryValue(
    RegistryKey key, const std::string& name, uint32_t type, const void* data, std::size_t size);
// Sets several values of the key in one change of the store, as
// setRegistryValue would one after another.
struct RegistryValue {
    std::string name;
    uint32_t type = REG_NONE;
    std::vector<uint8_t> data;
};
int32_t setRegistryValues(RegistryKey key, const std::vector<RegistryValue>& values);
int32_t queryRegistryValue(
    RegistryKey key, const std::string& name, uint32_t& type, std::vector<uint8_t>& data);
// The index-th value of the key in the order they were first set;
// ERROR_NO_MORE_ITEMS past the last.
int32_t enumRegistryValue(
    RegistryKey key, uint32_t index, std::string& name, uint32_t& type, std::vector<uint8_t>& data);
// Hands every value of the key to visit, in that order, from one look at
// the store and without copying them; the bytes are valid during the call
// only, and visit must not change the registry. An existing key without
// values answers ERROR_SUCCESS and visits none.
using RegistryValueVisitor = void (*)(
    void* context, const std::string& name, uint32_t type, const uint8_t* data, std::size_t size);
int32_t visitRegistryValues(RegistryKey key, RegistryValueVisitor visit, void* context);

// The user's store was found damaged: what of it could be read is in use,
// and the file as it was is kept under DamagedCopy (empty when it could not
// be written). Answers true once for each damaged file.
struct RegistryDamage {
    std::string damagedCopy;
    uint32_t keptValues = 0;
};
bool takeRegistryDamage(RegistryDamage& damage);

// Tests point the stores at folders of their own (the files are "registry"
// in them); empty folders bring back the standard places.
void setRegistryFolders(const std::string& userFolder, const std::string& machineFolder);
// The store files in use.
std::string getUserRegistryPath();
std::string getMachineRegistryPath();

}
