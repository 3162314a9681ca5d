/*
 * Runs the system's file, colour and folder dialogs by translating framework objects into a
 * platform request and the answer back into the caller's argument. Every open and save call only
 * settles on a bag of types and then goes through runFileDialog, while the colour and folder
 * dialogs fill smaller requests of their own. A single shared handler sits behind a file-level
 * pointer, so createDialogHandler has to run before getDialogHandler can answer a real one. The
 * handler's folder is state shared by the file dialogs: a usable preset replaces it before the
 * dialog shows, so it changes even when the user cancels.
 */
#include "ui/KDialogHandler.h"

#include <filesystem>
#include <system_error>

#include "core/KBag.h"
#include "core/KError.h"
#include "core/KFileReference.h"
#include "core/KFileType.h"
#include "core/KPlaceholder.h"
#include "core/KVolume.h"
#include "graphics/KColor.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"
#include "kernel/win32/KStandardDialogsWin32.h"
#include "kernel/win32/KWindowServicesWin32.h"
#include "platform/StandardDialogs.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "ui/KMenuManager.h"
#include "ui/KWindow.h"
#include "ui/KWindowManager.h"

K_DEFINE_CLASS(KDialogHandler)

namespace {

KDialogHandlerPtr theHandler;

// The length is passed along, so a zero byte inside the text does not cut it; a null text pointer
// is replaced by an empty literal.
std::string bytes(const KString& S)
{
    return std::string(S.getText() ? S.getText() : "", static_cast<size_t>(S.getLength()));
}

std::string utf8(const KString& S) { return platform::cp1252ToUtf8(bytes(S)); }

KString fromUtf8(const std::string& S)
{
    // The string is built from a C string, so text after a zero byte would be dropped.
    std::string cp = platform::utf8ToCp1252(S);
    return KString(cp.c_str());
}

// The window the dialog stays above; the folder browser asks only the
// first two.
platform::WindowHandle dialogOwner(bool AskWindowManager)
{
    // The first window found wins, so an active framework dialog owns the system dialog rather
    // than the main window behind it.
    if (platform::WindowHandle active = platform::getActiveWindow())
        return active;
    if (platform::WindowHandle main = findMainNativeWindowWin32())
        return main;
    if (AskWindowManager && KWindowManager::hasWindowManager()) {
        KWindowPtr front;
        if (KWindowManager::getWindowManager().findFrontWindow(front))
            return front->getNativeWindow();
    }
    // The request then goes out without an owner.
    return nullptr;
}

const KFileType& typeAt(const KBag& Types, int32_t I)
{
    // The cast is unchecked: callers must pass a bag that holds KFileType objects and an index
    // below its size.
    return static_cast<const KFileType&>(Types.getAt(I));
}

KBag bagOf(const KFileType& Type)
{
    KBag bag;
    // The bag is given a heap copy, so it does not refer to the caller's Type object.
    bag.append(*new KFileType(Type));
    return bag;
}

KBag registeredTypeOf(const KFileReference& File)
{
    if (KFileTypeHandler::hasAssociation(File.getFileTypeID()))
        return bagOf(KFileTypeHandler::getAssociation(File.getFileTypeID()));
    // An empty bag is a valid answer: the filter list then consists of its closing zero byte and
    // no extension is preset from a type.
    return KBag();
}

// The file and colour dialogs take the menu bar off while they are up. A
// bar that was off already (a framework dialog opened this one) stays off,
// or its menus would work behind that dialog.
class MenuBarOff {
public:
    MenuBarOff()
    {
        if (!KMenuManager::hasMenuManager())
            return;
        KMenuManager& manager = KMenuManager::getMenuManager();
        // The state has to be read before the bar is deactivated, or it would read as off every
        // time and never be restored.
        wasOff = manager.hasMenuBar() && !manager.getMenuBar().isEnabled();
        manager.deactivateMenuBar();
    }
    ~MenuBarOff()
    {
        // The manager is looked up again rather than remembered, since it may have gone while the
        // dialog was up.
        if (KMenuManager::hasMenuManager() && !wasOff)
            KMenuManager::getMenuManager().setMenuBarActive(true);
    }
    // A copy would switch the bar back on a second time, possibly while the dialog still shows.
    MenuBarOff(const MenuBarOff&) = delete;
    MenuBarOff& operator=(const MenuBarOff&) = delete;

private:
    bool wasOff = false;
};

// The dialog may move the process into another folder; the program's
// relative paths must not follow it.
class CurrentDirectoryKeeper {
public:
    CurrentDirectoryKeeper()
    {
        std::error_code ec;
        // The error_code form does not throw on a failed lookup; saved is then empty and the
        // destructor leaves the folder alone.
        saved = std::filesystem::current_path(ec);
    }
    ~CurrentDirectoryKeeper()
    {
        std::error_code ec;
        if (!saved.empty())
            std::filesystem::current_path(saved, ec);
    }

private:
    std::filesystem::path saved;
};

}

KDialogHandler::KDialogHandler() = default;

KDialogHandler::~KDialogHandler() = default;

void KDialogHandler::createDialogHandler() { theHandler.setObject(new KDialogHandler()); }

void KDialogHandler::destroyDialogHandler() { theHandler.setObject(nullptr); }

KDialogHandler& KDialogHandler::getDialogHandler()
{
    if (!theHandler.hasObject()) {
        // After the error a placeholder is answered, so the caller still holds a reference to an
        // object.
        reportError(18, "KThing& KThingPtr::getObject() const");
        return placeholderOf<KDialogHandler>();
    }
    return theHandler.getObject();
}

bool KDialogHandler::hasDialogHandler() { return theHandler.hasObject(); }

// Two types, Text with txt and Document with doc, give this list, with | for a zero byte:
// *.txt;*.doc|*.txt;*.doc|Text (*.txt)|*.txt|Document (*.doc)|*.doc||. The zero bytes are part of
// the string, so it must be handed on with its size and not as a C string.
std::string KDialogHandler::buildFilterList(const KBag& Types)
{
    const int32_t n = Types.getSize();
    std::string patterns;
    for (int32_t i = 0; i < n; ++i) {
        if (i > 0)
            patterns += ';';
        patterns += "*." + bytes(typeAt(Types, i).getExtension());
    }
    std::string list;
    // With one type this entry would only repeat the type's own, so it is left out.
    if (n > 1) {
        list += patterns;
        list += '\0';
        list += patterns;
        list += '\0';
    }
    for (int32_t i = 0; i < n; ++i) {
        const KFileType& type = typeAt(Types, i);
        const std::string ext = bytes(type.getExtension());
        list += bytes(type.getDescription()) + " (*." + ext + ")";
        list += '\0';
        list += "*." + ext;
        list += '\0';
    }
    list += '\0';
    return list;
}

bool KDialogHandler::runFileDialog(
    KFileReference& File, const KBag& Types, const KString& Prompt, bool Saving)
{
    const int32_t n = Types.getSize();
    KString nameField;
    KString defaultExtension;
    // A single type txt presets the name field with *.txt; an existing file, or an existing folder
    // when saving, replaces that below.
    if (n == 1)
        nameField = KString("*.") + typeAt(Types, 0).getExtension();

    if (!Saving) {
        if (n > 1)
            defaultExtension = typeAt(Types, 0).getExtension();
        // A file that exists overrides the presets from the types and also moves the remembered
        // folder.
        if (File.doesExist()) {
            directory = File.getDirectory();
            nameField = File.getPath().getName();
            defaultExtension = File.getPath().getExtension();
        }
    } else {
        defaultExtension = File.getPath().getExtension();
        // The file's own extension goes first; the first type's is the fallback.
        if (defaultExtension.isEmpty() && n > 0)
            defaultExtension = typeAt(Types, 0).getExtension();
        KDirectory folder = File.getDirectory();
        // The file itself need not exist yet when saving, so the folder is what is checked.
        if (folder.doesExist()) {
            directory = folder;
            nameField = File.getPath().getName();
        }
    }

    platform::StandardDialogRequest request;
    request.owner = dialogOwner(true);
    request.title = bytes(Prompt);
    request.folder = directory.getNativeText();
    // The request holds a name of any length, so a long preset is neither
    // cut nor written past a fixed field.
    request.fileName = utf8(nameField);
    request.filterList = buildFilterList(Types);
    // Win32 counts filters from one, so this picks the combined entry for several types and the
    // sole type for one.
    request.filterIndex = 1;
    request.defaultExtension = bytes(defaultExtension);

    bool confirmed;
    {
        // Locals are destroyed in reverse order, so the menu bar comes back first and the current
        // folder after it. The block ends before the answer is used, so the code below already
        // runs in the old folder.
        CurrentDirectoryKeeper keeper;
        MenuBarOff menuBarOff;
        confirmed = Saving ? platform::showSaveFileDialog(request) : platform::showOpenFileDialog(request);
        endStandardDialogWin32();
    }
    // A confirmed dialog without a path counts as cancelled, and File is still untouched here.
    if (!confirmed || request.path.empty())
        return false;

    KPath chosen;
    chosen.setFromNativeString(fromUtf8(request.path));
    // With the default extension txt, a typed report becomes report.txt, while notes.doc keeps its
    // own extension.
    if (Saving && chosen.getExtension().isEmpty() && !defaultExtension.isEmpty())
        chosen.setExtension(defaultExtension);
    File.setPath(chosen);
    // For an extension with no registered type this step is skipped and sets no type ID.
    if (Saving && KFileTypeHandler::hasAssociation(chosen.getExtension()))
        File.setFileTypeID(KFileTypeHandler::getFileTypeID(chosen.getExtension()));
    return true;
}

bool KDialogHandler::doOpenFileDialog(KFileReference& File, const KBag& Types, KString Prompt)
{
    return runFileDialog(File, Types, Prompt, false);
}

bool KDialogHandler::doOpenFileDialog(KFileReference& File, const KFileType& Type, KString Prompt)
{
    return runFileDialog(File, bagOf(Type), Prompt, false);
}

bool KDialogHandler::doOpenFileDialog(KFileReference& File, KString Prompt)
{
    return runFileDialog(File, registeredTypeOf(File), Prompt, false);
}

bool KDialogHandler::doSaveFileDialog(KFileReference& File, const KBag& Types, KString Prompt)
{
    return runFileDialog(File, Types, Prompt, true);
}

bool KDialogHandler::doSaveFileDialog(KFileReference& File, const KFileType& Type, KString Prompt)
{
    return runFileDialog(File, bagOf(Type), Prompt, true);
}

bool KDialogHandler::doSaveFileDialog(KFileReference& File, KString Prompt)
{
    return runFileDialog(File, registeredTypeOf(File), Prompt, true);
}

// The prompt is unnamed because the colour request is given no title.
bool KDialogHandler::doChooseColorDialog(KColor& Color, KString)
{
    platform::StandardDialogRequest request;
    request.owner = dialogOwner(true);
    request.color = Color.getNativeColor();
    bool confirmed;
    {
        MenuBarOff menuBarOff;
        confirmed = platform::showColorDialog(request);
        endStandardDialogWin32();
    }
    if (!confirmed)
        return false;
    Color.setNativeColor(request.color);
    return true;
}

bool KDialogHandler::doSelectFolderDialog(KDirectory& Folder, KString Prompt)
{
    platform::StandardDialogRequest request;
    request.owner = dialogOwner(false);
    request.title = bytes(Prompt);
    request.folder = Folder.getNativeText();
    const bool confirmed = platform::showFolderDialog(request);
    endStandardDialogWin32();
    if (!confirmed || request.path.empty())
        return false;
    std::string path = request.path;
    // The closing slash makes the last part read as a folder and not as a file name: C:/Data
    // becomes C:/Data/, and C:/ stays as it is.
    if (path.back() != '/')
        path += '/';
    KPath chosen;
    chosen.setFromNativeString(fromUtf8(path));
    Folder.setPath(chosen);
    return true;
}

bool KDialogHandler::doSelectFolderDialog(KDiskObjectReference& Folder, KString Prompt)
{
    // The dialog works on a separate KDirectory, so Folder changes only after a confirmed choice.
    KDirectory folder(Folder.getPath());
    if (!doSelectFolderDialog(folder, Prompt))
        return false;
    Folder.setPath(folder.getPath());
    return true;
}

bool KDialogHandler::doSelectVolumeDialog(KVolume&, KString)
{
    knsNotYetImplemented("bool KDialogHandler::doSelectVolumeDialog(KVolume& Obj)");
    return false;
}
