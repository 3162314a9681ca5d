/*
 * Takes path text apart into server, volume, directory names, file name and extension, and builds
 * text from them again. parse does the splitting for the numbered forms and the native form alike,
 * driven by a row of separators, and appendTail writes the directory and file part for both.
 * makeRelative and makeAbsolute work on the elements, never on text. One application directory
 * source serves all paths; it has to be installed before a Mode 1 text is asked of a path without
 * a volume.
 */
#include "core/KPath.h"

#include <string>

#include "core/KError.h"

K_DEFINE_CLASS(KPath)

struct KPath::Separators {
    const char* volume;
    const char* directory;
    const char* extension;
};

namespace {

std::string textOf(const KString& s)
{
    // A std::string must not be built from a null pointer, so a string without text becomes an
    // empty one.
    return s.getText() ? std::string(s.getText(), static_cast<size_t>(s.getLength())) : std::string();
}

// An empty separator is never found.
size_t findFirst(const std::string& s, const char* sep)
{
    // std::string::find reports an empty string at position 0, which would make parse see a
    // separator at the start of every text.
    return *sep ? s.find(sep) : std::string::npos;
}

// An empty separator matches every text; parse relies on this for forms without separators.
bool endsWith(const std::string& s, const char* sep)
{
    std::string tail(sep);
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

KPath::ApplicationDirectorySource applicationDirectorySource = nullptr;

const KPath::Separators slashForm { "/", "/", "." };
const KPath::Separators macintoshForm { ":", ":", "." };
// The volume separator includes the first backslash, so "C:\dir" has the volume "C", and writing
// it back needs no extra directory separator.
const KPath::Separators windowsForm { ":\\", "\\", "." };
const KPath::Separators slashNoVolumeForm { "", "/", "." };
const KPath::Separators noForm { "", "", "" };

const KPath::Separators& separatorsOf(int32_t form)
{
    switch (form) {
    case KPath::FormSlash:
        return slashForm;
    case KPath::FormMacintosh:
        return macintoshForm;
    case KPath::FormWindows:
        return windowsForm;
    case KPath::FormSlashNoVolume:
        return slashNoVolumeForm;
    default:
        return noForm;
    }
}

}

KPath::KPath() = default;

KPath::KPath(const KPath& other)
    : KThing(other), volume(other.volume), fileName(other.fileName), extension(other.extension), server(other.server)
{
    // The initialiser list leaves the directory list empty, because it has to be filled with fresh
    // strings instead of shared ones.
    copyDirectoriesFrom(other);
}

KPath::~KPath() = default;

KPath& KPath::operator=(const KPath& other)
{
    // Without this test, removeAll below would empty the very list that is about to be copied.
    if (this == &other)
        return *this;
    volume = other.volume;
    fileName = other.fileName;
    extension = other.extension;
    server = other.server;
    directories.removeAll();
    copyDirectoriesFrom(other);
    return *this;
}

void KPath::copyDirectoriesFrom(const KPath& other)
{
    int32_t count = other.getDirectoryCount();
    for (int32_t i = 0; i < count; ++i) {
        // Slots that hold no string are skipped, so a copy can have fewer directories than its
        // source.
        if (const KString* name = other.directoryAt(i)) {
            KString* copy = new KString(*name);
            directories.append(*copy);
        }
    }
}

bool KPath::operator==(const KPath& other) const
{
    if (fileName != other.fileName || extension != other.extension)
        return false;
    int32_t count = getDirectoryCount();
    if (count != other.getDirectoryCount())
        return false;
    for (int32_t i = 0; i < count; ++i) {
        const KString* mine = directoryAt(i);
        const KString* theirs = other.directoryAt(i);
        if (!mine || !theirs) {
            // Two slots without a string are equal; one without a string differs from any name.
            if (mine != theirs)
                return false;
        } else if (*mine != *theirs) {
            return false;
        }
    }
    return volume == other.volume && server == other.server;
}

// The list may have been edited in place; a slot that holds no string
// counts as no name.
const KString* KPath::directoryAt(int32_t Index) const
{
    if (Index < 0 || Index >= directories.getSize() || !directories.hasObjectAt(Index))
        return nullptr;
    return dynamic_cast<const KString*>(&directories.getAt(Index));
}

KString* KPath::getDirectory(int32_t Index) const
{
    return const_cast<KString*>(directoryAt(Index));
}

int32_t KPath::getDirectoryCount() const
{
    return directories.getSize();
}

void KPath::appendDirectory(const KString& Name)
{
    insertDirectory(Name, directories.getSize());
}

void KPath::insertDirectory(const KString& Name, int32_t Position)
{
    if (Name.isEmpty())
        return;
    // A heap string goes into the list itself, so a later edit by its owner also changes this
    // path. Temporaries and members are copied, since the list would outlive them.
    KString* stored = Name.isOnHeap() ? const_cast<KString*>(&Name) : new KString(Name);
    directories.insertAt(*stored, Position);
}

void KPath::clearDirectories()
{
    directories.removeAll();
}

void KPath::clear()
{
    volume.makeEmpty();
    directories.removeAll();
    fileName.makeEmpty();
    extension.makeEmpty();
    server.makeEmpty();
}

bool KPath::isEmpty() const
{
    return volume.isEmpty() && getDirectoryCount() == 0 && fileName.isEmpty() && extension.isEmpty()
        && server.isEmpty();
}

void KPath::set(const KString& Volume, const KString& Directory, const KString& FileName, const KString& Extension)
{
    directories.removeAll();
    volume = Volume;
    appendDirectory(Directory);
    fileName = FileName;
    extension = Extension;
}

int32_t KPath::getKind() const
{
    // Checks from the innermost element outwards, so the first one present decides: "/usr/" in the
    // native form is a directory, "/" alone a volume.
    if (!fileName.isEmpty() || !extension.isEmpty())
        return KindFile;
    if (getDirectoryCount() > 0)
        return KindDirectory;
    if (!volume.isEmpty())
        return KindVolume;
    return KindEmpty;
}

KString KPath::getName() const
{
    switch (getKind()) {
    case KindVolume:
        return volume;
    case KindDirectory: {
        // The kind guarantees at least one slot, so the index is not negative, but the slot itself
        // may hold no string.
        const KString* last = directoryAt(getDirectoryCount() - 1);
        return last ? *last : KString();
    }
    case KindFile: {
        KString name(fileName);
        if (!extension.isEmpty()) {
            name += ".";
            name += extension;
        }
        return name;
    }
    default:
        return KString();
    }
}

void KPath::setFileNameWithExtension(const KString& Name)
{
    std::string t = textOf(Name);
    if (t.empty()) {
        fileName.makeEmpty();
        extension.makeEmpty();
        return;
    }
    // A point at the end disables the split. Otherwise the last point counts: "a.tar.gz" gives
    // "a.tar" and "gz".
    size_t dot = t.back() == '.' ? std::string::npos : t.rfind('.');
    if (dot == std::string::npos) {
        fileName = Name;
        extension.makeEmpty();
        return;
    }
    fileName = KString(t.substr(0, dot).c_str());
    extension = KString(t.substr(dot + 1).c_str());
}

void KPath::setFromString(const KString& Text, int32_t PathForm)
{
    parse(Text, separatorsOf(PathForm), PathForm == FormWindows);
}

void KPath::parse(const KString& Text, const Separators& Sep, bool WindowsServer)
{
    clear();
    std::string s = textOf(Text);

    // A network text gives up its server first: "\\srv\share\f.txt" leaves "share\f.txt", which
    // has no volume separator, so share becomes a directory.
    if (WindowsServer && s.size() >= 2 && s[0] == '\\' && s[1] == '\\') {
        s.erase(0, 2);
        size_t slash = s.find('\\');
        if (slash == std::string::npos) {
            server = KString(s.c_str());
            s.clear();
        } else {
            server = KString(s.substr(0, slash).c_str());
            s.erase(0, slash + 1);
        }
    }

    // A text that starts with the directory separator, or has none, has no
    // volume; nor does one whose volume separator comes only after the
    // first directory separator (the volume would hold a directory name).
    size_t firstDir = findFirst(s, Sep.directory);
    if (firstDir != std::string::npos && firstDir > 0) {
        size_t firstVol = findFirst(s, Sep.volume);
        // Equality covers forms whose two separators are the same: "Disk:Folder:x" gives volume
        // "Disk". In "C:\dir\x" the volume separator starts at 1 and the directory separator at 2.
        if (firstVol != std::string::npos && firstVol <= firstDir) {
            volume = KString(s.substr(0, firstVol).c_str());
            s.erase(0, firstVol + std::string(Sep.volume).size());
        }
    }

    if (s.empty())
        return;

    // Has to be taken before the loop below, which consumes the separators.
    bool endsWithDirectory = endsWith(s, Sep.directory);

    const std::string dirSep(Sep.directory);
    if (!dirSep.empty()) {
        size_t at;
        while ((at = s.find(dirSep)) != std::string::npos) {
            // An empty piece comes from a leading or doubled separator and adds no name.
            if (at > 0)
                appendDirectory(KString(s.substr(0, at).c_str()));
            s.erase(0, at + dirSep.size());
        }
    }

    if (s.empty())
        return;

    // "." and ".." are names; a point in the first position never starts
    // an extension.
    size_t extAt = std::string::npos;
    const std::string extSep(Sep.extension);
    if (s.back() != '.' && !extSep.empty()) {
        size_t found = s.rfind(extSep);
        if (found != std::string::npos && found >= 1)
            extAt = found;
    }
    if (extAt == std::string::npos) {
        // Reached with text left over only when the directory separator is empty; the whole text
        // then becomes one directory.
        if (endsWithDirectory)
            appendDirectory(KString(s.c_str()));
        else
            fileName = KString(s.c_str());
    } else {
        fileName = KString(s.substr(0, extAt).c_str());
        extension = KString(s.substr(extAt + extSep.size()).c_str());
    }
}

void KPath::appendTail(KString& R, const Separators& Sep) const
{
    int32_t count = getDirectoryCount();
    for (int32_t i = 0; i < count; ++i) {
        if (const KString* name = directoryAt(i)) {
            R += *name;
            // The separator follows every name, so a path without a file ends in one, which parse
            // needs to read the last name back as a directory.
            R += Sep.directory;
        }
    }
    if (!fileName.isEmpty())
        R += fileName;
    if (!extension.isEmpty()) {
        R += Sep.extension;
        R += extension;
    }
}

KString KPath::getAsString(int32_t PathForm, int32_t Mode) const
{
    const Separators& sep = separatorsOf(PathForm);
    KString r;
    if (PathForm == FormWindows && !server.isEmpty()) {
        r += "\\\\";
        r += server;
        r += "\\";
    }
    if (Mode != 0 && Mode != 1)
        return r;

    // A server takes the place of the volume in the text.
    bool writeVolume = !volume.isEmpty() && server.isEmpty();
    if (writeVolume) {
        r += volume;
        r += sep.volume;
    } else if (Mode == 1) {
        // Mode 0 keeps the nested call from looking up the application directory again.
        if (const KPath* base = applicationDirectory())
            r += base->getAsString(PathForm, 0);
    } else if (PathForm == FormMacintosh && getDirectoryCount() > 0) {
        // A leading ":" marks a relative Macintosh path; without it parse would read the first
        // directory as the volume.
        r += ":";
    }
    appendTail(r, sep);
    return r;
}

void KPath::setFromNativeString(const KString& Text)
{
    parse(Text, slashNoVolumeForm, false);
    // This form has an empty volume separator, so parse never finds a volume, and it also clears
    // the old one. The root therefore has to be set afterwards.
    if (Text.getCharAt(0) == '/')
        volume = NativeRootVolume;
}

void KPath::appendNativePrefix(KString& R) const
{
    const KString& top = server.isEmpty() ? volume : server;
    if (top.isEmpty())
        return;
    R += "/";
    // The root volume is itself "/", already written above; any other name becomes a top folder.
    if (top != NativeRootVolume) {
        R += top;
        R += "/";
    }
}

KString KPath::getAsNativeString(int32_t Mode) const
{
    KString r;
    if (Mode != 0 && Mode != 1)
        return r;
    appendNativePrefix(r);
    // An empty prefix means neither server nor volume is set, so the path is relative.
    if (r.isEmpty() && Mode == 1) {
        if (const KPath* base = applicationDirectory())
            r += base->getAsNativeString(0);
    }
    appendTail(r, slashNoVolumeForm);
    return r;
}

void KPath::setApplicationDirectorySource(ApplicationDirectorySource Source)
{
    applicationDirectorySource = Source;
}

// Without the file-system service there is no application directory to
// lead with; that is reported as its missing singleton is.
const KPath* KPath::applicationDirectory()
{
    // A source that returns null is reported like a missing one, and callers then add no prefix.
    const KPath* base = applicationDirectorySource ? applicationDirectorySource() : nullptr;
    if (!base)
        reportError(18, "KThing& KThingPtr::getObject() const");
    return base;
}

bool KPath::isAbsolute() const
{
    if (volume.isEmpty())
        return false;
    const KString* first = directoryAt(0);
    // A volume without directories is absolute as well.
    return !first || *first != "..";
}

void KPath::makeRelative(const KPath& Base)
{
    // Both would change under the edits below.
    if (&Base == this) {
        // The loops read Base while removing and inserting names here, so a path given itself
        // works from a copy.
        KPath base(Base);
        makeRelative(base);
        return;
    }
    if (!server.isEmpty() && !Base.server.isEmpty() && server != Base.server)
        return;
    if (!volume.isEmpty() && !Base.volume.isEmpty() && volume != Base.volume)
        return;
    server.makeEmpty();
    volume.makeEmpty();

    int32_t baseCount = Base.getDirectoryCount();
    int32_t limit = getDirectoryCount() < baseCount ? getDirectoryCount() : baseCount;
    int32_t common = 0;
    while (common < limit) {
        const KString* mine = directoryAt(0);
        const KString* theirs = Base.directoryAt(common);
        if (!mine || !theirs || *mine != *theirs)
            break;
        // The next name moves to slot 0, which is why mine is always read there while theirs
        // advances with common. mine must not be used after this.
        directories.removeAt(0);
        ++common;
    }
    // One ".." for each Base directory that was not shared. From /a/x/y/, the path /a/b/c/f.txt
    // shares a, keeps b and c, and becomes ../../b/c/f.txt.
    for (int32_t i = common; i < baseCount; ++i)
        insertDirectory(KString(".."), 0);
}

void KPath::makeAbsolute(const KPath& Base)
{
    if (isAbsolute())
        return;
    if (&Base == this) {
        KPath base(Base);
        makeAbsolute(base);
        return;
    }
    server = Base.server;
    volume = Base.volume;

    int32_t ups = 0;
    for (const KString* first = directoryAt(0); first && *first == ".."; first = directoryAt(0)) {
        directories.removeAt(0);
        ++ups;
    }
    // Each leading ".." drops one inner directory of Base: ../../b/c/f.txt against /a/x/y/ keeps 3
    // - 2 = 1 name and gives /a/b/c/f.txt. With more ".." than directories, keep is negative and
    // nothing is inserted.
    int32_t keep = Base.getDirectoryCount() - ups;
    for (int32_t i = 0; i < keep; ++i) {
        if (const KString* name = Base.directoryAt(i))
            insertDirectory(KString(*name), i);
    }
}
