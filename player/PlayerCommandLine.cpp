/*
 * Turns the command line into a request that says which project to open, whether to play it,
 * whether to quit at the end, and in which window mode. Without a file argument it looks for a
 * project named data.TPD in the application's directory; with one, it takes the first file and
 * then reads the switches.
 */
#include "PlayerCommandLine.h"

#include "core/KBag.h"
#include "core/KDirectory.h"
#include "core/KFileReference.h"
#include "core/KFileSystem.h"
#include "core/KString.h"

#include <cctype>
#include <string>

namespace {

std::string upper(const char* Text)
{
    std::string word = Text ? Text : "";
    // The cast matters because toupper is undefined for negative char values.
    for (char& c : word)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word;
}

}

bool PlayerCommandLine::isDataProjectName(const KPath& Path)
{
    return upper(Path.getFileName().getText()) == "DATA" && upper(Path.getExtension().getText()) == "TPD";
}

bool PlayerCommandLine::findDataProject(const KPath& Folder, KPath& Out)
{
    // The exact name is tried first; the folder is listed only if that fails, and then "DATA.tpd"
    // matches too.
    KPath exact = Folder;
    exact.setFileName(KString("data"));
    exact.setExtension(KString("TPD"));
    if (KFileReference(exact).doesExist()) {
        Out = exact;
        return true;
    }
    // A folder copied through a system that changed the case still plays.
    const KBag files = KDirectory(Folder).getFiles(kContentFiles);
    for (int32_t i = 0; i < files.getSize(); ++i) {
        const auto* file = dynamic_cast<const KFileReference*>(&files.getAt(i));
        if (!file)
            continue;
        const KPath& path = file->getPath();
        if (isDataProjectName(path)) {
            Out = path;
            return true;
        }
    }
    return false;
}

PlayerCommandLine::Request PlayerCommandLine::read(const KBag& Files, const KBag& Switches, int32_t Mode)
{
    Request request;
    request.windowMode = Mode;
    // Without a file the switches are not read, and the window mode stays as passed in.
    if (Files.getSize() == 0) {
        KPath folder;
        if (KFileSystem::hasFileSystem())
            folder = KFileSystem::getFileSystem().getApplicationDirectory().getPath();
        if (findDataProject(folder, request.document)) {
            request.open = true;
            request.playAfterOpen = true;
            request.quitAtEnd = true;
        }
        return request;
    }
    request.document.setFromNativeString(static_cast<const KString&>(Files.getAt(0)));
    // The request then names the document but leaves open unset by this function.
    if (!KFileReference(request.document).doesExist())
        return request;
    request.open = true;
    request.playAfterOpen = true;
    request.quitAtEnd = true;
    // Switches are compared without regard to case, and unknown ones are passed over. The last
    // window switch wins: B followed by F gives mode 2.
    for (int32_t i = 0; i < Switches.getSize(); ++i) {
        const std::string word = upper(static_cast<const KString&>(Switches.getAt(i)).getText());
        if (word == "P")
            request.type = 4;
        else if (word == "S")
            request.playAfterOpen = true;
        else if (word == "B")
            request.windowMode = 1;
        else if (word == "F")
            request.windowMode = 2;
        else if (word == "W")
            request.windowMode = 0;
        else if (word == "Q")
            request.quitAtEnd = true;
    }
    return request;
}
