/*
 * Builds the File menu from a table, adjusts it to the project and tape on show, and passes the
 * chosen command on, mostly to TumbalActions. doMenuInit reads the window's tape and the current
 * project to decide which items are available and to put the document's name into the Save and
 * Save As titles. doMenuItem does no file work of its own: it picks the call by item ID, and after
 * a successful insert it also clears the clipboard's undo.
 */
#include "app/editor/FileMenu.h"

#include "app/dialogs/ProjectDialogReceiver.h"
#include "app/document/TumbalActions.h"
#include "app/editor/MenuConditions.h"
#include "app/editor/TumbalClipboard.h"
#include "app/editor/TumbalWindow.h"
#include "core/KFileReference.h"
#include "kernel/KNativeOS.h"
#include "speechextras/KSpeechExceptionsDialog.h"
#include "ui/KMenuEvent.h"
#include "ui/KMenuItem.h"

K_DEFINE_CLASS(FileMenu)

namespace {

// Marks a row without a shortcut; the constructor then uses the appendItem form that takes none.
constexpr char kNone = 0;

struct Row {
    const char* key; // null: a separator
    bool ellipsis;
    char shortcut;
    int32_t id;
};

// IDs do not match places in the menu: separators take up places and the number 6 is not used.
// Items are therefore addressed by ID, and a row can be moved freely.
const Row rows[] = {
    { "New Project", true, 'N', FileMenu::NewProjectID },
    { "Open Project", true, 'O', FileMenu::OpenProjectID },
    { "Insert Project", true, 'I', FileMenu::InsertProjectID },
    { nullptr, false, kNone, -1 },
    { "Save", false, 'S', FileMenu::SaveID },
    { "Save As", true, kNone, FileMenu::SaveAsID },
    { "Save As Image", true, '2', FileMenu::SaveAsImageID },
    { "Publish", true, kNone, FileMenu::PublishID },
    { nullptr, false, kNone, -1 },
    { "Load Colors", true, kNone, FileMenu::LoadColorsID },
    { "Save Colors", true, kNone, FileMenu::SaveColorsID },
    { nullptr, false, kNone, -1 },
    { "Record Sound", true, 'R', FileMenu::RecordSoundID },
    { "Speech Exceptions", true, kNone, FileMenu::SpeechExceptionsID },
    { nullptr, false, kNone, -1 },
    { "Page Setup", true, kNone, FileMenu::PageSetupID },
    { "Print", true, 'P', FileMenu::PrintID },
    { "Print Book", true, 'B', FileMenu::PrintBookID },
};

// The items that need a project with content outside actor editing.
const int32_t contentItems[] = { FileMenu::SaveID, FileMenu::SaveAsID, FileMenu::SaveAsImageID,
    FileMenu::PublishID, FileMenu::PageSetupID, FileMenu::PrintID, FileMenu::PrintBookID };

// The document's name without its extension, between double quotes.
KString quotedDocumentName(const TumbalProject& P)
{
    KString out("\"");
    out += P.getFileReference().getPath().getFileName();
    out += "\"";
    return out;
}

}

FileMenu::FileMenu()
{
    setTitle(MenuConditions::title("File"));
    for (const Row& row : rows) {
        // The null key is tested first because a separator has no text to look up.
        if (!row.key)
            appendSeparator();
        else if (row.shortcut != kNone)
            appendItem(MenuConditions::title(row.key, row.ellipsis), row.shortcut, row.id);
        else
            appendItem(MenuConditions::title(row.key, row.ellipsis), row.id);
    }
}

FileMenu::~FileMenu() = default;

// Answers false only when the items have been set one by one; with no tape, an open dialog or a
// running tape it answers true after leaving or disabling the menu.
bool FileMenu::doMenuInit(KMenuEvent&)
{
    Tape* shown = MenuConditions::windowTape();
    if (!shown)
        return true;
    if (MenuConditions::dialogOpen() || !MenuConditions::tapeStopped()) {
        disable();
        return true;
    }
    enable(true);

    TumbalProject* project = MenuConditions::currentProject();
    // Content needs a project that owns a tape and at least one element on the tape the window
    // shows. The null test comes first, so project may be dereferenced wherever content is true.
    const bool content = project && project->hasTape() && shown->getSize() >= 1;
    const bool actor = MenuConditions::actorEditing();

    MenuConditions::enableItem(*this, OpenProjectID, !actor);
    MenuConditions::enableItem(*this, InsertProjectID, !actor);
    if (content) {
        const Tape& projectTape = project->getTape();
        // Save carries the name only if the tape has been written and the project has a file: a
        // document Farm gives Save "Farm", otherwise the title is plain "Save".
        const bool named = projectTape.hasFlag(Tape::kWritten) && project->hasFileReference();
        KString save = named ? MenuConditions::title("Save ") + quotedDocumentName(*project)
                             : MenuConditions::title("Save");
        MenuConditions::setItemTitle(*this, SaveID, save);
        MenuConditions::enableItem(*this, SaveID, !actor);
        KString saveAs;
        // Here the file reference alone is enough, written or not, giving Save "Farm" As... with
        // the pieces joined by hand because the name stands in the middle.
        if (project->hasFileReference()) {
            saveAs = MenuConditions::title("Save ") + quotedDocumentName(*project) + " " + MenuConditions::title("As")
                + "...";
        } else {
            saveAs = MenuConditions::title("Save As", true);
        }
        MenuConditions::setItemTitle(*this, SaveAsID, saveAs);
    }
    MenuConditions::enableItem(*this, NewProjectID, !actor);
    // Actor editing switches off the content items even when the project has content, in line with
    // New, Open and Insert above.
    if (content && !actor) {
        const Tape& projectTape = project->getTape();
        for (int32_t id : contentItems)
            MenuConditions::enableItem(*this, id, true);
        // Has to follow the loop, which has just enabled Save with the rest. Save stays on only
        // for a tape that was written before and has changed since; a project never written has to
        // go through Save As.
        MenuConditions::enableItem(
            *this, SaveID, projectTape.hasFlag(Tape::kModified) && projectTape.hasFlag(Tape::kWritten));
    } else {
        for (int32_t id : contentItems)
            MenuConditions::enableItem(*this, id, false);
    }
    return false;
}

// Without TumbalActions no command runs, not even those that do not use the object, such as New
// Project and Speech Exceptions. True is answered in each case, also for an unknown ID.
bool FileMenu::doMenuItem(KMenuEvent& Event)
{
    if (!Event.hasMenuItem() || !TumbalActions::existsTumbalActions())
        return true;
    TumbalActions& actions = TumbalActions::getTumbalActions();
    switch (Event.getMenuItem().getID()) {
    case NewProjectID:
        // The command library is no counted object and sits below the
        // dialogs: the new-project dialog's receiver runs its command.
        ProjectDialogReceiver::startNewProject();
        break;
    case OpenProjectID:
        actions.openProjectCommand();
        break;
    case InsertProjectID:
        // The clipboard's undo knows no insert: what it recorded before
        // would now undo the wrong elements.
        if (actions.insertProject() && TumbalClipboard::hasTumbalClipboard())
            TumbalClipboard::getTumbalClipboard().clearUndo();
        break;
    case SaveID:
        actions.saveProject();
        break;
    case SaveAsID:
        actions.saveProjectAs();
        break;
    case SaveAsImageID:
        actions.savePictureAs();
        break;
    case PublishID:
        actions.publish();
        break;
    case LoadColorsID:
        TumbalActions::loadColors();
        break;
    case SaveColorsID:
        TumbalActions::saveColors();
        break;
    case RecordSoundID: {
        // The counted pointer keeps the reference object alive for the length of the recordSound
        // call and drops its hold at the end of this block.
        KFileReferencePtr recorded(new KFileReference());
        actions.recordSound(*recorded);
        break;
    }
    case SpeechExceptionsID: {
        // The open dialog keeps itself alive.
        KSpeechExceptionsDialogPtr dialog(new KSpeechExceptionsDialog());
        dialog->open(OpenAndShow);
        break;
    }
    case PageSetupID:
        actions.pageSetup();
        break;
    case PrintID:
        actions.printWindow();
        break;
    case PrintBookID:
        actions.printBook();
        break;
    default:
        break;
    }
    return true;
}
