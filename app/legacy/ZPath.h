#pragma once

#include <cstdint>
#include <string>

// The old-version reader's table of old Macintosh file kinds: five texts
// per kind (Windows extension, Macintosh extension, creator, type,
// description), kind n at entries 5n to 5n + 4. Only the table is here; the
// reader's path operations come with the reader.
class ZPath {
public:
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
};
