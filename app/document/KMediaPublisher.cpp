#include "app/document/KMediaPublisher.h"

#include "app/tape/TapeMediaFile.h"
#include "core/KFileSystem.h"
#include "kernel/KNativeOS.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

K_DEFINE_CLASS(KMediaPublisher)

namespace {

constexpr int32_t kNoMoreNumbers = 10000;

std::string lowerAscii(std::string S)
{
    for (char& c : S)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return S;
}

std::string leafOf(const std::string& Native)
{
    const auto slash = Native.rfind('/');
    return slash == std::string::npos ? Native : Native.substr(slash + 1);
}

// The entries of the folder a candidate path lies in, and the names given
// to earlier sources (a missing one's name stays its own), by name ignoring
// letter case: media are found ignoring case, and a published folder may go
// to a file system that ignores it, where "Voice.WAV" beside "voice.wav"
// would be one file.
class TakenNames {
public:
    TakenNames(const KPath& Candidate, const KNamedBag& Given)
    {
        const KBag& given = Given.getObjects();
        for (int32_t i = 0; i < given.getSize(); ++i) {
            KPath named(Candidate);
            named.setFileNameWithExtension(static_cast<const KString&>(given.getAt(i)));
            names.insert(lowerAscii(leafOf(KFileReference(named).getNativeText())));
        }
        std::string folder = KFileReference(Candidate).getNativeText();
        const auto slash = folder.rfind('/');
        folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash + 1);
        std::vector<platform::FolderEntry> entries;
        if (platform::listFolder(folder, entries) == 0)
            for (const platform::FolderEntry& e : entries)
                names.insert(lowerAscii(e.name));
    }
    bool has(const KPath& Candidate) const
    {
        return names.count(lowerAscii(leafOf(KFileReference(Candidate).getNativeText()))) != 0;
    }

private:
    std::set<std::string> names;
};

// An extension the copy may carry: nothing the portable step would change,
// and no dot of its own.
bool isPlainExtension(const KString& Extension)
{
    if (Extension.isEmpty())
        return true;
    if (Extension.findChar('.') >= 0 || !KFileSystem::isSafeName(Extension))
        return false;
    return knsMakePortableFileName(Extension, false) == Extension;
}

}

KMediaPublisher::KMediaPublisher() = default;

KMediaPublisher::~KMediaPublisher()
{
    destination.releaseObject();
    sourceFolder.releaseObject();
    publishedFiles.removeAll();
}

bool KMediaPublisher::getDestinationDirectory(KDirectoryPtr& Out) const
{
    Out = destination;
    return destination.hasObject();
}

KString KMediaPublisher::getPublishedName(const KFileReference& Source) const
{
    const KString key = Source.getPath().getAsNativeString(0);
    if (!publishedFiles.hasName(key))
        return KString();
    return static_cast<const KString&>(publishedFiles.getNamedObject(key));
}

KString KMediaPublisher::baseNameOf(const KFileReference& Source, const KString& Extension) const
{
    const KPath& path = Source.getPath();
    const KString name = path.getExtension() == Extension ? path.getFileName() : path.getName();
    // Separators, control characters and leading dots go before any path
    // is built from the name.
    KString base = knsMakePortableFileName(name, false);
    if (!KFileSystem::isSafeName(base))
        base = KString("_");
    return base;
}

bool KMediaPublisher::mayCopy(const KFileReference& Source) const
{
    return sourceFolder.hasObject() && TapeMediaFile::isInside(Source, sourceFolder->getPath());
}

bool KMediaPublisher::copyInto(KFileReference& Source, const KString& Name, KPath& Result)
{
    // A missing source is looked for when the story plays, as before.
    if (!mayCopy(Source) || !Source.doesExist())
        return false;
    KPath target(destination->getPath());
    target.setFileNameWithExtension(Name);
    const std::string copy = KFileReference(target).getNativeText();
    // The copy's failure is the caller's to tell, in the user's words.
    if (const int r = platform::copyFile(Source.getNativeText(), copy, false, platform::LinkCopy::FollowLink); r != 0) {
        failures.push_back({ Source.getPath().getName(), r });
        return false;
    }
    copies.push_back(copy);
    return KFileReference(Result).doesExist();
}

void KMediaPublisher::removeCopies()
{
    for (const std::string& copy : copies)
        platform::removeFile(copy);
    copies.clear();
}

bool KMediaPublisher::publishFile(KFileReference& Source, KString& Extension, KPath& Result)
{
    if (!isPlainExtension(Extension))
        return false;
    if (destination.hasObject())
        Result = destination->getPath();

    // A source handed in before keeps the name it was given, whatever is
    // taken now.
    const KString key = Source.getPath().getAsNativeString(0);
    if (publishedFiles.hasName(key)) {
        const KString recorded = static_cast<const KString&>(publishedFiles.getNamedObject(key));
        Result.setFileNameWithExtension(recorded);
        if (!destination.hasObject())
            return false;
        if (KFileReference(Result).doesExist())
            return true;
        return copyInto(Source, recorded, Result);
    }

    KString base = baseNameOf(Source, Extension);
    const int32_t extensionLength = Extension.getLength();
    auto cutTo = [&base](int32_t Room) { base.truncate(std::max<int32_t>(1, Room)); };
    if (base.getLength() + 1 + extensionLength > maxNameLength)
        cutTo(maxNameLength - extensionLength - 1);
    Result.setFileName(base);
    Result.setExtension(Extension);

    const TakenNames taken(Result, publishedFiles);
    for (int32_t n = 1; taken.has(Result);) {
        if (++n >= kNoMoreNumbers)
            return false;
        // Room for "-", the digits and the dot.
        const int32_t digits = n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : 4;
        cutTo(maxNameLength - extensionLength - 2 - digits);
        KString number;
        number.setLong(n);
        Result.setFileName(base + "-" + number);
    }
    const KString name = Result.getName();
    if (!KFileSystem::isSafeName(name))
        return false;

    publishedFiles.putNamedObject(key, *new KString(name), false);
    if (!destination.hasObject())
        return false;
    return copyInto(Source, name, Result);
}
