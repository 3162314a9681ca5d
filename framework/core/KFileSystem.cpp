/*
 * Keeps the one file service of the program, which looks up the special folders once, in its
 * constructor, and hands them out afterwards. Platform texts are UTF-8 and pass through nativePath
 * to become CP1252 paths. KPath learns the application directory through a callback that is
 * registered by the constructor and withdrawn when the service goes. setMakesSpecialFolders
 * therefore has to come before createFileSystem, and createFileSystem before getFileSystem.
 */
#include "core/KFileSystem.h"

#include "kernel/KNativeOS.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <string>

K_DEFINE_CLASS(KFileSystem)

namespace {

KFileSystemPtr theFileSystem;

KPath nativePath(const std::string& utf8)
{
    std::string bytes = platform::utf8ToCp1252(utf8);
    KString text;
    text.setText(bytes.data(), static_cast<int32_t>(bytes.size()));
    KPath path;
    path.setFromNativeString(text);
    return path;
}

// A folder text always ends with the separator, or its last name would be
// taken as a file name.
void setFolder(KDirectory& member, std::string text)
{
    if (!text.empty() && text.back() != '/')
        text += '/';
    member.setPath(nativePath(text));
}

bool makesSpecialFolders = true;

// A folder the platform cannot name leaves the member as it was, without a report.
void lookUp(KDirectory& member, platform::SpecialFolder folder)
{
    std::string text;
    if (platform::getSpecialFolder(folder, makesSpecialFolders, text))
        setFolder(member, text);
}

// Answers null until createFileSystem has stored the service, thus also while its constructor
// runs. The pointer leads into the service and is good only as long as that lives.
const KPath* applicationDirectoryOfService()
{
    if (!KFileSystem::hasFileSystem())
        return nullptr;
    return &KFileSystem::getFileSystem().getApplicationDirectory().getPath();
}

}

KFileSystem::KFileSystem()
{
    lookUp(sharedDataDirectory, platform::SpecialFolder::SharedData);
    lookUpApplicationDirectory();
    lookUp(userDataDirectory, platform::SpecialFolder::UserData);
    std::string temporary;
    if (platform::getTemporaryFolder(temporary))
        setFolder(temporaryDirectory, temporary);
    lookUp(documentsDirectory, platform::SpecialFolder::Documents);
    lookUp(picturesDirectory, platform::SpecialFolder::Pictures);
    lookUp(musicDirectory, platform::SpecialFolder::Music);
    lookUp(videosDirectory, platform::SpecialFolder::Videos);
    lookUp(desktopDirectory, platform::SpecialFolder::Desktop);
    // Moves the working directory of the whole process to the program's folder, so the application
    // directory must have been looked up before this.
    setCurrentDirectory(applicationDirectory);
    KPath::setApplicationDirectorySource(&applicationDirectoryOfService);
}

KFileSystem::~KFileSystem()
{
    // Another instance going away must not cut off the callback of the service still in use.
    if (!theFileSystem.hasObject() || theFileSystem.getObjectPointer() == this)
        KPath::setApplicationDirectorySource(nullptr);
}

void KFileSystem::lookUpApplicationDirectory()
{
    if (!applicationDirectory.getPath().getAsNativeString(0).isEmpty())
        return;
    std::string text;
    if (!platform::getProgramFolder(text)) {
        applicationDirectory = getCurrentDirectory();
        return;
    }
    // No separator is added here, unlike in setFolder, so a last name without one counts as a file
    // name and is cleared: "/opt/app/tool" gives "/opt/app/".
    KPath path = nativePath(text);
    path.clearFileName();
    path.clearExtension();
    applicationDirectory = KDirectory(path);
}

void KFileSystem::setMakesSpecialFolders(bool B) { makesSpecialFolders = B; }

void KFileSystem::createFileSystem()
{
    // The pointer's reference keeps the service alive until destroyFileSystem.
    theFileSystem.setObject(new KFileSystem());
}

void KFileSystem::destroyFileSystem()
{
    theFileSystem.releaseObject();
    // Clears the callback even when other references keep the object alive and its destructor has
    // not run.
    KPath::setApplicationDirectorySource(nullptr);
}

KFileSystem& KFileSystem::getFileSystem() { return theFileSystem.getObject(); }

bool KFileSystem::hasFileSystem() { return theFileSystem.hasObject(); }

// Asks the system on every call and refreshes the shared member, so a caller that wants to keep
// the value must copy it.
KDirectory& KFileSystem::getCurrentDirectory()
{
    std::string text;
    if (platform::getCurrentFolder(text))
        setFolder(currentDirectory, text);
    else
        currentDirectory.setPath(KPath());
    return currentDirectory;
}

void KFileSystem::setCurrentDirectory(const KDirectory& D)
{
    if (D.doesExist())
        (void)platform::setCurrentFolder(D.getNativeText());
}

KString KFileSystem::getTemporaryName()
{
    int32_t n = static_cast<int32_t>(knsGetTicks());
    // The remainder lies between -99999 and 99999, so negating it cannot overflow: ticks of
    // -1234567 give -34567 and the name "34567".
    int32_t r = n % 100000;
    if (r < 0)
        r = -r;
    KString name;
    name.setLong(r);
    return name;
}

KBag KFileSystem::getVolumes()
{
    knsNotYetImplemented("KBag KFileSystem::getVolumes()");
    return KBag();
}

// moveTo and copyInto of KFileReference rely on this check to keep a name inside its folder. A
// null text is passed on as an empty one.
bool KFileSystem::isSafeName(const KString& Name)
{
    return platform::isSafeLeafName(
        std::string_view(Name.getText() ? Name.getText() : "", static_cast<size_t>(Name.getLength())));
}
