#pragma once

#include <cstdint>

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KString.h"
#include "core/KThingPtr.h"

// A path held as its elements: the server of a network path, the volume,
// the directory names from the outermost inwards, the file name and the
// extension. Code edits the elements and builds the text again; it never
// edits path text.
//
// Path forms (signed 32-bit), each with a volume, directory and extension
// separator: 0 "/" "/" "."; 1 Macintosh ":" ":" "."; 2 Windows ":\" "\" ".";
// 3 "" "/" "."; any other value has no separators at all. The Windows and
// Macintosh forms are for the paths that stored data carries.
//
// Paths of this machine are in the native form: a POSIX path, whose root
// is the volume "/" ("/usr/x" has volume "/" and directory usr). Every text
// handed to the operating system is built with getAsNativeString.
class KPath : public KThing {
    K_DECLARE_CLASS(KPath)
    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;
public:
    enum Kind : int32_t {
        KindVolume = 0,
        KindDirectory = 1,
        KindFile = 2,
        KindEmpty = 3,
    };

    enum Form : int32_t {
        FormSlash = 0,
        FormMacintosh = 1,
        FormWindows = 2,
        FormSlashNoVolume = 3,
    };

    // The volume of this machine's root folder in the native form.
    static constexpr const char* NativeRootVolume = "/";

    KPath();
    // Every directory name is copied into a new heap string.
    KPath(const KPath& other);
    ~KPath() override;
    KPath& operator=(const KPath& other);

    // Exact, case-sensitive comparison of every element.
    bool operator==(const KPath& other) const;
    bool operator!=(const KPath& other) const { return !(*this == other); }

    // Replaces all five elements by those parsed from Text in the given form.
    // A folder text must end with the directory separator; without it the
    // last name is the file name.
    void setFromString(const KString& Text, int32_t PathForm);
    // Mode 0: what the path holds. Mode 1: an absolute text, led by the
    // application directory when the path has no volume. Any other mode: the
    // Windows server prefix only, or an empty text.
    KString getAsString(int32_t PathForm, int32_t Mode) const;

    // The native form: POSIX text of this machine. A text starting with "/"
    // gets the volume "/"; a server or another volume (from stored data) is
    // written as a top-level folder, "/C/...", so that such a path never
    // resolves against the current folder.
    void setFromNativeString(const KString& Text);
    KString getAsNativeString(int32_t Mode) const;

    // The last element by kind: the volume, the last directory, or the file
    // name with "." and the extension.
    KString getName() const;
    int32_t getKind() const;

    const KString& getVolume() const { return volume; }
    const KString& getFileName() const { return fileName; }
    const KString& getExtension() const { return extension; }
    const KString& getServer() const { return server; }
    KString& getVolume() { return volume; }
    KString& getFileName() { return fileName; }
    KString& getExtension() { return extension; }
    void setVolume(const KString& Volume) { volume = Volume; }
    void setFileName(const KString& Name) { fileName = Name; }
    void setExtension(const KString& Extension) { extension = Extension; }
    void clearVolume() { volume.makeEmpty(); }
    void clearFileName() { fileName.makeEmpty(); }
    void clearExtension() { extension.makeEmpty(); }
    // Splits at the last "." anywhere (so ".profile" is only an extension);
    // a name ending in "." is all file name.
    void setFileNameWithExtension(const KString& Name);

    int32_t getDirectoryCount() const;
    // The list itself; callers may edit it in place.
    KBag& getDirectories() { return directories; }
    const KBag& getDirectories() const { return directories; }
    // Null when Index is outside the list.
    KString* getDirectory(int32_t Index) const;
    // Appends at the inner end; an empty name is ignored. A heap string is
    // shared with the caller, any other is copied.
    void appendDirectory(const KString& Name);
    void clearDirectories();

    void clear();
    bool isEmpty() const;
    void set(const KString& Volume, const KString& Directory, const KString& FileName, const KString& Extension);

    // Absolute: a volume, and no leading "..".
    bool isAbsolute() const;
    // Rewrites this path relative to Base; nothing changes when the servers
    // or the volumes of both are given and differ.
    void makeRelative(const KPath& Base);
    // Resolves this relative path against Base.
    void makeAbsolute(const KPath& Base);

    // Mode 1 needs the application directory, which the file-system service
    // owns; it installs this source while it exists (null removes it).
    using ApplicationDirectorySource = const KPath* (*)();
    static void setApplicationDirectorySource(ApplicationDirectorySource Source);

    // The three separators of a form; defined where the forms are.
    struct Separators;

private:
    void parse(const KString& Text, const Separators& Sep, bool WindowsServer);
    void copyDirectoriesFrom(const KPath& other);
    void insertDirectory(const KString& Name, int32_t Position);
    const KString* directoryAt(int32_t Index) const;
    void appendTail(KString& R, const Separators& Sep) const;
    void appendNativePrefix(KString& R) const;
    static const KPath* applicationDirectory();

    KString volume;
    KBag directories;
    KString fileName;
    KString extension;
    KString server;
};

K_DECLARE_PTR(KPath, KThingPtr);
