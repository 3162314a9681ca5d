#pragma once

#include "app/legacy/ZBag.h"
#include "app/legacy/ZString.h"

#include <cstdint>
#include <string>

// A Windows path of the old-version reader, split into volume, directories,
// file name and extension, and the process-wide table of old Macintosh file
// kinds: five texts per kind (Windows extension, Macintosh extension,
// creator, type, description), kind n at entries 5n to 5n + 4.
class ZPath : public ZThing {
public:
    ZPath();
    ZPath(const ZPath& Other);
    ZPath& operator=(const ZPath& Other);
    ~ZPath() override;

    void setVolume(const ZString& V) { volume = V; }
    const ZString& getVolume() const { return volume; }
    // An empty name is not added.
    void appendDirectory(const ZString& D);
    int32_t getDirectoryCount() const { return directories.getCount(); }
    // "Index out of range!" and an empty text outside the directories.
    ZString getDirectory(int32_t Index) const;
    void removeAllDirectories() { directories.removeAll(); }
    // The extension is what follows the last ".", when there is one.
    void setFileName(const ZString& Text);
    const ZString& getFileName() const { return name; }
    void setExtension(const ZString& E) { extension = E; }
    const ZString& getExtension() const { return extension; }
    void clearFileName() { name.clear(); }
    void clearExtension() { extension.clear(); }
    void clear();
    // "BMP", "WAV" or "MOV" for kinds 0 to 2, else none.
    void setExtensionForKind(int32_t Kind);
    void set(const ZString& Volume, const ZString& Directory, const ZString& Unused, const ZString& Extension);

    // A volume before ":\", directories before each "\", and the rest split
    // at its first "." (a rest without one is one more directory).
    void parse(const ZString& Text);
    ZString buildPath();

    // Answers the index of the new kind.
    static int32_t addFileType(const char* WindowsExtension, const char* MacExtension, const char* Creator,
        const char* Type, const char* Description);
    static int32_t getFileTypeTextCount();
    // Empty for an index that names no kind.
    static std::string getWindowsExtension(int32_t Kind);
    static std::string getMacExtension(int32_t Kind);
    static std::string getCreator(int32_t Kind);
    static std::string getType(int32_t Kind);
    static std::string getDescription(int32_t Kind);
    static void removeAllFileTypes();

private:
    ZString volume;
    ZBag directories;
    ZString name;
    ZString extension;
    ZString fullPath;
};
