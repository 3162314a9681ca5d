/*
 * Lists the project's media files of given types and copies further ones into the project.
 * listFiles() filters and sorts the folder, fillList() puts the names into a pop-up, and import()
 * wraps importFile() with a refill and a selection. importFile() runs in a fixed order: pick, look
 * for a clash, check the name, copy, and then report the copy through Chosen.
 */
#include "app/dialogs/MediaLibrary.h"

#include "app/dialogs/ApplicationDialogFrame.h"
#include "app/document/TumbalActions.h"

#include "core/KDirectory.h"
#include "core/KFileReference.h"
#include "core/KFileSystem.h"
#include "core/KFileType.h"
#include "kernel/KCursorManager.h"
#include "kernel/KNativeOS.h"
#include "ui/KDialogHandler.h"
#include "widgets/KLabelPopUpListControl.h"

#include <algorithm>

namespace {

// A file without a type, or whose type has no registered association, never matches, whatever
// Types holds.
bool isOfKind(KFileTypeID T, const KBag& Types)
{
    if (T == kNoFileType || !KFileTypeHandler::hasAssociation(T))
        return false;
    for (int32_t i = 0; i < Types.getSize(); ++i)
        if (static_cast<const KFileType&>(Types.getAt(i)).getFileTypeID() == T)
            return true;
    return false;
}

// Needs an existing TumbalActions with a project. listFiles() tests for both itself; callers of
// pathOf() and importFile() must make sure of them.
KDirectory& mediaFolder() { return TumbalActions::getTumbalActions().getProject().getMediaDirectory(); }

// The cursor comes back however the copy ends.
class BusyCursor {
public:
    BusyCursor()
        : shown(KCursorManager::hasCursorManager())
    {
        // The state at construction is kept, so the destructor pops only what was pushed here.
        // Copying is deleted because a copy would pop a second time.
        if (shown) {
            KCursorManager::getCursorManager().pushCursor();
            KCursorManager::getCursorManager().setCursor(1);
        }
    }
    ~BusyCursor()
    {
        if (shown && KCursorManager::hasCursorManager())
            KCursorManager::getCursorManager().popCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool shown;
};

} // namespace

std::vector<KString> MediaLibrary::listFiles(const KBag& Types)
{
    std::vector<KString> names;
    if (!TumbalActions::existsTumbalActions() || !TumbalActions::getTumbalActions().hasProject())
        return names;
    const KBag files = mediaFolder().getFiles(kContentFiles);
    for (int32_t i = 0; i < files.getSize(); ++i) {
        const auto& file = static_cast<const KFileReference&>(files.getAt(i));
        if (isOfKind(file.getFileTypeID(), Types))
            names.push_back(file.getPath().getName());
    }
    std::sort(names.begin(), names.end(), [](const KString& A, const KString& B) {
        const KString a = A.getLowerCase(), b = B.getLowerCase();
        // Names that differ only in case, such as "Clip" and "clip", tie in lower case; the plain
        // comparison then decides, so their order stays fixed.
        return a == b ? A < B : a < b;
    });
    return names;
}

void MediaLibrary::fillList(KLabelPopUpListControl& List, const KBag& Types)
{
    List.removeAllItems();
    for (const KString& name : listFiles(Types))
        List.appendItem(name);
    List.enable(List.getNumberOfItems() > 0);
}

KPath MediaLibrary::pathOf(const KString& Name)
{
    KPath path(mediaFolder().getPath());
    path.setFileNameWithExtension(Name);
    return path;
}

bool MediaLibrary::import(KLabelPopUpListControl& List, const KBag& Types, const KDirectory& StartFolder,
    const KString& ClashCaption, KFileReference& Chosen)
{
    if (!importFile(Types, StartFolder, ClashCaption, Chosen))
        return false;
    fillList(List, Types);
    // Selected by name, since sorting decides where the new file stands in the list.
    List.selectItem(Chosen.getPath().getName());
    return true;
}

bool MediaLibrary::importFile(
    const KBag& Types, const KDirectory& StartFolder, const KString& ClashCaption, KFileReference& Chosen)
{
    KDialogHandler& handler = KDialogHandler::getDialogHandler();
    handler.setDirectory(StartFolder);
    KFileReference picked;
    if (!handler.doOpenFileDialog(picked, Types, KString()))
        return false;

    const KString name = picked.getPath().getName();
    const KString clash = ApplicationDialogFrame::text("File Already in project");
    KFileReference target(pathOf(name));
    KPath found;
    // Looks for the name before anything is copied and in any letter case, so picking "Intro.mov"
    // is refused when "intro.mov" is already there.
    if (target.findIgnoringCase(found)) {
        knsAlert(ClashCaption, clash);
        return false;
    }
    // The name becomes a file of the project: it must stay a plain name.
    if (!KFileSystem::isSafeName(name)) {
        knsAlert(ApplicationDialogFrame::text("Tessuma"),
            ApplicationDialogFrame::text("This File Name Cannot Be Used In A Project."));
        return false;
    }

    // The inner block ends the busy cursor before any alert below appears. The flag taken tells a
    // name that turned up in the meantime from other copy failures, which get a different message.
    bool copied = false, taken = false;
    {
        BusyCursor busy;
        copied = picked.copyAsNew(mediaFolder(), taken);
    }
    if (!copied) {
        if (taken)
            knsAlert(ClashCaption, clash);
        else
            knsAlert(ApplicationDialogFrame::text("Tessuma"),
                ApplicationDialogFrame::text("The File Could Not Be Copied Into The Project."));
        return false;
    }
    // Set only after a successful copy; every refusal above leaves Chosen as the caller passed it.
    Chosen.setPath(pathOf(name));
    return true;
}
