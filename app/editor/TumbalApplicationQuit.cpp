// The end of a run: the quit takes down what the start-up built, and the
// fatal-error hook offers to keep the open work in rescue files.
#include "app/editor/TumbalApplication.h"

#include "app/document/TumbalActions.h"
#include "app/editor/NavigationPalette.h"
#include "app/editor/TapePreview.h"
#include "app/editor/ToolPalette.h"
#include "app/editor/TumbalClipboard.h"
#include "app/editor/TumbalWindow.h"
#include "core/KFileReference.h"
#include "core/KFileSystem.h"
#include "core/KPath.h"
#include "kernel/KNativeDisplay.h"
#include "kernel/KNativeOS.h"
#include "multimedia/KMultiMediaLibrary.h"
#include "speechextras/KLibraryStartup.h"

#include <string>

namespace {

// A file of the folder the program runs in.
KFileReferencePtr fileInCurrentFolder(const char* Name, const char* Extension)
{
    // The folder is set first, then the name and extension on top of it; without a file system the
    // path holds nothing but the name and extension.
    KPath path;
    if (KFileSystem::hasFileSystem())
        path = KFileSystem::getFileSystem().getCurrentDirectory().getPath();
    path.setFileName(KString(Name));
    path.setExtension(KString(Extension));
    return KFileReferencePtr(new KFileReference(path));
}

}

void TumbalApplication::quit()
{
    savePreferences();
    // Looked up once and used to the end: the editors close first, the window itself last, after
    // the palettes and libraries have gone.
    TumbalWindow* window = TumbalWindow::existsTumbalWindow() ? &TumbalWindow::getTumbalWindow() : nullptr;
    if (window)
        window->closeEditors();
    if (NavigationPalette::existsNavigationPalette()) {
        if (NavigationPalette::getNavigationPalette().isOpen())
            NavigationPalette::getNavigationPalette().close();
        NavigationPalette::destroyNavigationPalette();
    }
    TapePreview::destroyTapePreview();
    if (ToolPalette::existsToolPalette()) {
        if (ToolPalette::getToolPalette().isOpen())
            ToolPalette::getToolPalette().close();
        ToolPalette::releaseToolPalette();
    }
    TumbalClipboard::destroyTumbalClipboard();
    closeStartupDialog();
    // The page lets go of the command library's tape before the library
    // goes.
    if (window && TumbalActions::existsTumbalActions())
        TumbalActions::getTumbalActions().setPageView(nullptr);
    TumbalActions::destroyTumbalActions();
    endLibraries();
    knsRestoreScreenSettings();
    // The callback set at start-up asks the application for its main window, so it is withdrawn
    // before that window closes.
    knsSetDisplayChangePermission(nullptr);
    if (window)
        window->close();
}

// The kernel hands over the reporting function first, then the message.
bool TumbalApplication::handleFatalError(const char* Function, const char* Message)
{
    TumbalWindow* window = TumbalWindow::existsTumbalWindow() ? &TumbalWindow::getTumbalWindow() : nullptr;
    // True only with a window present, so the actor branch below uses the window pointer without
    // testing it again.
    const bool editingActor = window && window->getWindowMode() == TumbalWindow::ActorEditing && window->hasActor();
    const bool storyToSave = hasProject() && getProject().hasTape() && getProject().getTape().getSize() > 0;
    // An actor being edited is offered even while the story is empty.
    if (!storyToSave && !editingActor)
        return false;
    // Message "Bad index" from function "f" gives "Fatal Error(Bad index:f)", as far as the texts
    // are left untranslated. Null arguments become empty text, because a std::string cannot be
    // built from a null pointer.
    const std::string caption = std::string(translate("Fatal Error(").getText()) + translate(Message ? Message : "").getText() + ":"
        + (Function ? Function : "") + ")";

    if (storyToSave
        && knsAskYesNo(caption.c_str(), translate("Try to save your work on file 'SAVE.TPD' before quit application?").getText())
            == kAskYes) {
        TumbalProject& project = getProject();
        KFileReferencePtr rescue;
        // A project that has a file gets its rescue file in the same folder: "Work/Story.TPD"
        // leads to "Work/SAVE.TPD". One without a file uses the current folder.
        if (project.hasFileReference()) {
            KPath path = project.getFileReference().getPath();
            path.setFileName(KString("SAVE"));
            path.setExtension(KString("TPD"));
            rescue = new KFileReference(path);
        } else {
            rescue = fileInCurrentFolder("SAVE", "TPD");
        }
        // The project itself is pointed at the rescue file before saveProject() runs, so the save
        // goes there and not over the user's own file.
        project.setFileReference(*rescue);
        project.getTape().setFlag(Tape::kWritten);
        if (window)
            window->updateTitle();
        TumbalActions::getTumbalActions().saveProject();
    }

    // Asked independently of the story: with both at hand the user gets two questions, and a no to
    // the first does not skip the second.
    if (editingActor
        && knsAskYesNo(caption.c_str(), translate("Try to save your work on file 'ACTORSAVE.ACT' before quit application?").getText())
            == kAskYes) {
        KFileReferencePtr rescue = fileInCurrentFolder("ACTORSAVE", "ACT");
        window->setActorFile(*rescue);
        window->getActor().save(*rescue);
    }
    // True means that there was work to offer, even if the user declined; false is returned only
    // when no question was asked.
    return true;
}
