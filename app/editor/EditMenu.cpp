/*
 * Builds the Edit menu from a table, refreshes the titles and availability of its items when the
 * menu is initialised, and carries out the chosen command. The constructor turns the rows into
 * items, separators and two submenus; doMenuInit then addresses the commands by ID, reading the
 * window's tape, the clipboard and the palettes. doMenuItem dispatches on the same IDs and hands
 * the four clipboard commands to runClipboardCommand. No state is kept between the two: both ask
 * the window anew whether a text field is being edited, which decides if Cut, Copy, Paste and
 * Clear act on text or on tape elements.
 */
#include "app/editor/EditMenu.h"

#include "app/dialogs/PrefsDialog.h"
#include "app/dialogs/CopySpecialDialog.h"
#include "app/dialogs/PSMessageDialog.h"
#include "app/dialogs/SetVoiceSpecial.h"
#include "app/editor/ActorsMenu.h"
#include "app/editor/MenuConditions.h"
#include "app/editor/NavigationPalette.h"
#include "app/editor/ToolPalette.h"
#include "app/editor/TumbalApplication.h"
#include "app/editor/TumbalClipboard.h"
#include "app/editor/TumbalWindow.h"
#include "app/tape/Tape.h"
#include "app/tape/TapeObject.h"
#include "core/KError.h"
#include "core/KPlaceholder.h"
#include "kernel/KNativeOS.h"
#include "ui/KMenuEvent.h"
#include "ui/KMenuItem.h"

K_DEFINE_CLASS(EditMenu)

namespace {

// Also the constructor's test: a row with this value goes to the appendItem form that takes no
// shortcut.
constexpr char kNone = 0;

struct Row {
    const char* key; // null: a separator; "" the Toolbox submenu
    bool ellipsis;
    char shortcut;
    // -1 on separators and submenus, for which doMenuItem has no case; a negative ID with a
    // non-empty key makes the constructor add the Actors submenu.
    int32_t id;
};

// Menu order from top to bottom. A row can move without other changes, since the commands are
// found by ID and the Toolbox by its type.
const Row rows[] = {
    { "Undo", false, 'Z', EditMenu::UndoID },
    { nullptr, false, kNone, -1 },
    { "Cut", false, 'X', EditMenu::CutID },
    { "Copy", false, 'C', EditMenu::CopyID },
    { "Paste", false, 'V', EditMenu::PasteID },
    { "Clear", false, kNone, EditMenu::ClearID },
    { nullptr, false, kNone, -1 },
    { "", false, kNone, -1 },
    { "Modify", true, 'E', EditMenu::ModifyID },
    { "Set Bookmark", true, '3', EditMenu::BookmarkID },
    { nullptr, false, kNone, -1 },
    { "Copy Special", true, '4', EditMenu::CopySpecialID },
    { "Paste Special", true, '5', EditMenu::PasteSpecialID },
    { nullptr, false, kNone, -1 },
    { "Set Voice Special", true, kNone, EditMenu::SetVoiceSpecialID },
    { nullptr, false, kNone, -1 },
    { "Show Navigation Tool", false, 'L', EditMenu::NavigationToolID },
    { "Preferences", true, 'K', EditMenu::PreferencesID },
    { nullptr, false, kNone, -1 },
    { "Full Palette", false, 'F', EditMenu::FullPaletteID },
    { nullptr, false, kNone, -1 },
    { "Actors", false, kNone, -1 },
};

// The Modify item by the kind of the current element: its title key and
// whether it is available. Kinds above 12 leave it as it is.
struct ModifyRow {
    const char* key;
    bool enabled;
};

// Indexed directly by the kind number, so the order must follow TapeObject's kinds, with a row for
// each value from 0 to kActorMotion. Kind 1, for example, gives "Modify Wait" and an enabled item.
// Row 0 also serves strokes in actor editing.
const ModifyRow modifyRows[] = {
    { "Modify", false },
    { "Modify Wait", true },
    { "Modify Color", true },
    { "Modify Text", true },
    { "Modify Speech", true },
    { "Modify Pause", true },
    { "Modify Sound", true },
    { "Modify Page Transition", true },
    { "Modify Ulvo Macro", true },
    { "Modify Movie", true },
    { "Modify Image", true },
    { "Modify", false },
    { "Modify", false },
};

// Both arrays keep the order of CutID to ClearID, because doMenuInit indexes them with id - CutID:
// PasteID 4 minus CutID 2 gives entry 2, "Paste" or "Paste Text".
const char* const plainClipboardKeys[] = { "Cut", "Copy", "Paste", "Clear" };
const char* const textClipboardKeys[] = { "Cut Text", "Copy Text", "Paste Text", "Clear Text" };

// Null when there is no clipboard, so callers test the pointer before using it.
TumbalClipboard* clipboard()
{
    return TumbalClipboard::hasTumbalClipboard() ? &TumbalClipboard::getTumbalClipboard() : nullptr;
}

// Every page editor closed, a clipboard placement cancelled first.
void closePageEditors(TumbalWindow& W)
{
    W.endClipboardPlacement(false);
    W.endEditText();
    W.closeEditImage();
    W.closeEditMovie();
    W.endEditActorPosition();
}

}

EditMenu::EditMenu()
{
    setTitle(MenuConditions::title("Edit"));
    for (const Row& row : rows) {
        // The order of these tests matters: separators share the ID -1 with the Actors row, and
        // their null key must be caught before the next test dereferences it.
        if (!row.key) {
            appendSeparator();
        } else if (!*row.key) {
            ItemsMenuPtr toolbox(new ItemsMenu());
            appendSubMenu(*toolbox, MenuConditions::title("Toolbox"));
        } else if (row.id < 0) {
            // The Actors menu: actor editing has no other way in.
            ActorsMenuPtr actors(new ActorsMenu());
            appendSubMenu(*actors, MenuConditions::title(row.key));
        } else if (row.shortcut != kNone) {
            appendItem(MenuConditions::title(row.key, row.ellipsis), row.shortcut, row.id);
        } else {
            appendItem(MenuConditions::title(row.key, row.ellipsis), row.id);
        }
    }
}

EditMenu::~EditMenu() = default;

// Searches by type, not by place, so rows may be added above the Toolbox; positions count from 1.
// A submenu of another class fails the cast and is passed over. When none matches, a placeholder
// is returned after the error report, because a reference cannot be null.
ItemsMenu& EditMenu::getToolboxMenu() const
{
    for (int32_t position = 1; position <= getNumberOfItems(); ++position) {
        KMenuItem& item = getItemAt(position);
        if (item.hasSubMenu())
            if (auto* toolbox = dynamic_cast<ItemsMenu*>(&item.getSubMenu()))
                return *toolbox;
    }
    reportError(18, "ItemsMenu& EditMenu::getToolboxMenu() const");
    return placeholderOf<ItemsMenu>();
}

void EditMenu::updateModifyItem(const Tape& T)
{
    const int32_t kind = T.getCurrentTapeObjectType();
    // Keeps the index inside modifyRows; for a kind outside the range the item stays as it was.
    if (kind < 0 || kind > TapeObject::kActorMotion)
        return;
    // A frame's strokes are the actor's drawing, made and erased with the
    // brush; the colour dialog of a story's stroke is not offered there.
    const bool actorStroke = kind == TapeObject::kStroke && TumbalWindow::existsTumbalWindow()
        && TumbalWindow::getTumbalWindow().getWindowMode() == TumbalWindow::ActorEditing;
    const ModifyRow& row = modifyRows[actorStroke ? 0 : kind];
    MenuConditions::setItemTitle(*this, ModifyID, MenuConditions::title(row.key, true));
    MenuConditions::enableItem(*this, ModifyID, row.enabled);
}

// The tape's position counts the elements up to and including the current one, so that element
// sits at index position - 1: at position 5 of 5 it is index 4. Position 0 has no current element,
// which also covers an empty tape, and the item is then disabled under its plain title.
void EditMenu::updateBookmarkItem(const Tape& T)
{
    const int32_t position = T.getPosition();
    if (position <= 0 || position > T.getSize()) {
        MenuConditions::setItemTitle(*this, BookmarkID, MenuConditions::title("Set Bookmark", true));
        MenuConditions::enableItem(*this, BookmarkID, false);
        return;
    }
    const KString name = T.getTapeObjectAt(position - 1).getBookmark();
    if (name.isEmpty()) {
        MenuConditions::setItemTitle(*this, BookmarkID, MenuConditions::title("Set Bookmark", true));
    } else {
        // A bookmark called Intro gives Edit Bookmark 'Intro'... with the dots added by hand,
        // because they have to follow the name and not the key's own text.
        MenuConditions::setItemTitle(
            *this, BookmarkID, MenuConditions::title("Edit Bookmark") + " '" + name + "'" + "...");
    }
    MenuConditions::enableItem(*this, BookmarkID, true);
}

// Undo and redo share this one item. For the label "Cut" it reads "Undo Cut" or "Redo Cut"
// depending on isRedo; with no clipboard or nothing to undo it is disabled as "Can't Undo".
void EditMenu::updateUndoItem()
{
    const TumbalClipboard* board = clipboard();
    if (board && board->canUndo()) {
        KString label;
        board->getUndoLabel(label);
        // "Redo " has a row of its own, trailing space and all.
        const KString lead
            = board->isRedo() ? MenuConditions::title("Redo ") : MenuConditions::title("Undo") + " ";
        MenuConditions::setItemTitle(*this, UndoID, lead + label);
        MenuConditions::enableItem(*this, UndoID, true);
    } else {
        MenuConditions::setItemTitle(*this, UndoID, MenuConditions::title("Can't Undo"));
        MenuConditions::enableItem(*this, UndoID, false);
    }
}

// The early exits come first, so the code below them can rely on a main window, a tape and a
// stopped player. The menu as a whole is enabled before the single items are set; calling
// enable(true) later could override their individual states.
bool EditMenu::doMenuInit(KMenuEvent& Event)
{
    // The Toolbox's own event climbing here has been dealt with.
    if (Event.hasMenu() && &Event.getMenu() != this)
        return true;
    if (!MenuConditions::hasMainWindow())
        return false;
    if (MenuConditions::dialogOpen()) {
        disable();
        return true;
    }
    Tape* tape = MenuConditions::windowTape();
    if (!tape || !MenuConditions::tapeStopped()) {
        disable();
        return false;
    }
    enable(true);
    TumbalWindow& window = TumbalWindow::getTumbalWindow();
    updateModifyItem(*tape);
    updateBookmarkItem(*tape);
    updateUndoItem();
    // The palette's item names what it will do, a text being edited or not.
    const bool full = ToolPalette::existsToolPalette() && ToolPalette::getToolPalette().isFullPalette();
    MenuConditions::setItemTitle(
        *this, FullPaletteID, MenuConditions::title(full ? "Short Palette" : "Full Palette"));

    // While a text field is open the four commands are enabled without asking the clipboard, since
    // runClipboardCommand sends them to the field. Both loops rely on the IDs 2 to 5 being
    // consecutive.
    if (window.hasEditField()) {
        for (int32_t id = CutID; id <= ClearID; ++id) {
            MenuConditions::setItemTitle(*this, id, MenuConditions::title(textClipboardKeys[id - CutID]));
            MenuConditions::enableItem(*this, id, true);
        }
        MenuConditions::enableItem(*this, CopySpecialID, false);
        MenuConditions::enableItem(*this, PasteSpecialID, false);
    } else {
        // The plain titles have to be put back here, as an earlier text edit may have left the
        // "Text" ones in place.
        for (int32_t id = CutID; id <= ClearID; ++id)
            MenuConditions::setItemTitle(*this, id, MenuConditions::title(plainClipboardKeys[id - CutID]));
        MenuConditions::enableItem(*this, CopySpecialID, tape->getSize() >= 1);
        const TumbalClipboard* board = clipboard();
        // Cut, Copy and Clear work on the current element, so the position must be above 0 as well
        // as the clipboard being ready to copy.
        const bool copyable = board && board->canCopy() && tape->getPosition() > 0;
        MenuConditions::enableItem(*this, CutID, copyable);
        MenuConditions::enableItem(*this, CopyID, copyable);
        MenuConditions::enableItem(*this, ClearID, copyable);
        // Paste needs no current element, but a shown project. Paste Special adds one condition:
        // it is off while a placement is already under way, so a second cannot be started from the
        // menu.
        const bool pastable = board && board->canPaste() && MenuConditions::projectShown();
        MenuConditions::enableItem(*this, PasteID, pastable);
        MenuConditions::enableItem(
            *this, PasteSpecialID, pastable && window.getEditState() != TumbalWindow::PlacingClipboard);
    }
    // The Toolbox was appended without an ID, so it is found by the class of its submenu; submenus
    // of other classes are left alone.
    for (int32_t position = 1; position <= getNumberOfItems(); ++position) {
        KMenuItem& item = getItemAt(position);
        if (item.hasSubMenu() && dynamic_cast<ItemsMenu*>(&item.getSubMenu()))
            item.enable(MenuConditions::projectShown());
    }
    // A palette that is missing and one that is hidden both give the "Show" title.
    const bool navigationShown
        = NavigationPalette::existsNavigationPalette() && NavigationPalette::getNavigationPalette().isVisible();
    MenuConditions::setItemTitle(
        *this, NavigationToolID, MenuConditions::title(navigationShown ? "Hide Navigation Tool" : "Show Navigation Tool"));
    return false;
}

// The text field is tested first and handled with an early return: going on would reach
// closePageEditors, which ends the very text edit the command is meant for. Without a field the
// page editors are closed before the clipboard is looked up, so they close even when there is
// none. An ID other than Cut, Copy or Paste counts as Clear, so pass one of the four.
void EditMenu::runClipboardCommand(int32_t ID)
{
    TumbalWindow& window = TumbalWindow::getTumbalWindow();
    if (window.hasEditField()) {
        KEditFieldControl& field = window.getEditField();
        switch (ID) {
        case CutID:
            field.doCut();
            break;
        case CopyID:
            field.doCopy();
            break;
        case PasteID:
            field.doPaste();
            break;
        default:
            field.doDelete();
            break;
        }
        return;
    }
    closePageEditors(window);
    TumbalClipboard* board = clipboard();
    if (!board)
        return;
    switch (ID) {
    case CutID:
        board->cut();
        break;
    case CopyID:
        board->copy();
        break;
    case PasteID:
        board->pasteDefault();
        break;
    default:
        board->clearCurrentElement();
        break;
    }
}

// Answers true on each path, also when nothing was done because the mouse is captured, the event
// has no item or the main window is missing.
bool EditMenu::doMenuItem(KMenuEvent& Event)
{
    if (MenuConditions::mouseCaptured() || !Event.hasMenuItem() || !MenuConditions::hasMainWindow())
        return true;
    TumbalWindow& window = TumbalWindow::getTumbalWindow();
    switch (static_cast<int16_t>(Event.getMenuItem().getID())) {
    case UndoID:
        // Editors are closed before the undo, so that it does not run with one still open on an
        // element.
        window.closeEditors();
        if (TumbalClipboard* board = clipboard())
            board->undo();
        break;
    case CutID:
    case CopyID:
    case PasteID:
    case ClearID:
        runClipboardCommand(Event.getMenuItem().getID());
        break;
    case ModifyID:
        // The tape is asked for after the editors have closed, and the current element then opens
        // the editor of its own kind.
        window.closeEditors();
        if (window.hasTape())
            window.getTape().editCurrentTapeObject();
        break;
    case BookmarkID:
        if (window.hasTape())
            window.getTape().editBookmark();
        break;
    case CopySpecialID:
        window.closeEditors();
        if (TumbalApplication* application = MenuConditions::application()) {
            // The application holds it while it is open, for the tape preview.
            CopySpecialDialogPtr made(new CopySpecialDialog());
            // The application must hold the dialog before openForTape runs, since the preview
            // finds it there. The local pointer keeps a reference of its own, so isOpen can still
            // be asked afterwards even if the application has let go of the dialog meanwhile.
            application->setCopySpecialDialog(*made);
            KDialogPtr held;
            if (application->getCopySpecialDialogPtr(held))
                static_cast<CopySpecialDialog&>(*held).openForTape();
            // One that did not open must not keep the preview working.
            if (!made->isOpen())
                application->releaseCopySpecialDialog();
        }
        break;
    case PasteSpecialID:
        if (TumbalApplication* application = MenuConditions::application(); application && application->showPasteHint) {
            PSMessageDialogPtr hint(new PSMessageDialog());
            hint->open();
        }
        // Placement starts whether or not the hint was shown; the hint depends on the
        // application's showPasteHint.
        window.startClipboardPlacement();
        break;
    case SetVoiceSpecialID: {
        // It acts on its own buttons until it closes; nothing here holds it.
        SetVoiceSpecialPtr dialog(new SetVoiceSpecial());
        dialog->open(OpenAndShow);
        break;
    }
    case NavigationToolID:
        // Toggles the same visibility that doMenuInit reads for the title, so the next
        // initialisation offers the opposite action. Without a palette nothing happens, as none is
        // created here.
        if (NavigationPalette::existsNavigationPalette()) {
            NavigationPalette& palette = NavigationPalette::getNavigationPalette();
            if (palette.isVisible())
                palette.hide();
            else
                palette.show(true);
        }
        break;
    case PreferencesID: {
        // Held by the open window list until it closes itself.
        PrefsDialogPtr dialog(new PrefsDialog());
        dialog->openWithPreferences();
        break;
    }
    case FullPaletteID:
        // The title is not changed here; doMenuInit derives it from isFullPalette the next time.
        if (ToolPalette::existsToolPalette())
            ToolPalette::getToolPalette().toggleFullPalette();
        break;
    default:
        break;
    }
    return true;
}
