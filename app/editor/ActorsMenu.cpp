/*
 * Builds the actor menu from row tables, refreshes its titles, enabling and check marks in
 * doMenuInit, and turns a chosen item into a call on TumbalActions in doMenuItem. Updates go
 * through findItem, which searches this menu and then its three submenus, so IDs must be distinct
 * across all four. The shown state comes from the window's actor, movement, tape and background
 * mode. The Stretch check mark is state in its own right: isStretchChecked reads it back from the
 * menu found in the menu bar.
 */
#include "app/editor/ActorsMenu.h"

#include "app/actors/Actor.h"
#include "app/actors/ActorSequence.h"
#include "app/document/TumbalActions.h"
#include "app/document/TumbalProject.h"
#include "app/editor/MenuConditions.h"
#include "app/editor/TumbalApplication.h"
#include "app/editor/TumbalWindow.h"
#include "app/tape/Tape.h"
#include "core/KDirectory.h"
#include "core/KError.h"
#include "core/KFileReference.h"
#include "core/KPlaceholder.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuEvent.h"
#include "ui/KMenuItem.h"
#include "ui/KMenuManager.h"

#include <string>

K_DEFINE_CLASS(ActorsMenu)

namespace {

struct Row {
    const char* key; // null: a separator
    bool ellipsis;
    char shortcut; // 0: none
    int32_t id;
    bool checked; // the check mark it starts with
};

// The null key marks the separator; appendRows stops at it, so the other fields are not read.
constexpr Row kSeparator { nullptr, false, 0, -1, false };

const Row movementRows[] = {
    { "New", false, 0, ActorsMenu::NewMovementID, false },
    { "Duplicate", false, 0, ActorsMenu::DuplicateMovementID, false },
    kSeparator,
    { "Flip Horizontal", false, 0, ActorsMenu::FlipMovementHorizontalID, false },
    { "Flip Vertical", false, 0, ActorsMenu::FlipMovementVerticalID, false },
    kSeparator,
    { "Remove", true, 0, ActorsMenu::RemoveMovementID, false },
    { "Edit Parameters", true, 0, ActorsMenu::EditParametersID, false },
    { "Edit Other Movement", true, 0, ActorsMenu::EditOtherMovementID, false },
};

const Row frameRows[] = {
    { "New", false, 0, ActorsMenu::NewFrameID, false },
    { "Duplicate", false, 0, ActorsMenu::DuplicateFrameID, false },
    kSeparator,
    { "Flip Horizontal", false, 0, ActorsMenu::FlipFrameHorizontalID, false },
    { "Flip Vertical", false, 0, ActorsMenu::FlipFrameVerticalID, false },
    kSeparator,
    { "Remove", true, 0, ActorsMenu::RemoveFrameID, false },
    { "Edit Other Frame", true, 0, ActorsMenu::EditOtherFrameID, false },
};

// The marks given here match mode 1 with Stretch on. They stand until updateBackgroundItems first
// sets them from the window's mode.
const Row backgroundRows[] = {
    { "None", false, 0, ActorsMenu::BackgroundNoneID, false },
    { "Black Chequered", false, 0, ActorsMenu::BlackChequeredID, true },
    { "White Chequered", false, 0, ActorsMenu::WhiteChequeredID, false },
    { "Custom Image", true, 0, ActorsMenu::CustomImageID, false },
    kSeparator,
    { "Stretch", false, 0, ActorsMenu::StretchID, true },
};

// Appends the rows in table order, so the order in a table is the order in the menu. N is taken
// from the array itself, so a row can be added without changing a count.
template <size_t N> void appendRows(KMenu& Menu, const Row (&Rows)[N])
{
    for (const Row& row : Rows) {
        if (!row.key) {
            Menu.appendSeparator();
            continue;
        }
        const KString title = MenuConditions::title(row.key, row.ellipsis);
        if (row.shortcut)
            Menu.appendItem(title, row.shortcut, row.id);
        else
            Menu.appendItem(title, row.id);
        // The mark is set by looking the item up again after it was appended, so a checked row
        // needs an ID that no other row of the same menu has.
        if (row.checked)
            Menu.getItemWithID(row.id).setChecked(true);
    }
}

// Fills a new submenu, then hangs it under an item of Parent that carries ID. Key gives both
// titles, but Ellipsis reaches only the item's, so the submenu's own title stays plain. The item's
// ID is what findItem and getSubMenuOfItem later use to reach the submenu.
template <size_t N> void appendSubMenuRows(KMenu& Parent, const char* Key, bool Ellipsis, int32_t ID, const Row (&Rows)[N])
{
    KMenuPtr sub(new KMenu());
    sub->setType(KMenu::SubMenuKind);
    sub->setTitle(MenuConditions::title(Key));
    appendRows(*sub, Rows);
    KMenuItemPtr item(new KMenuItem());
    item->setSubMenu(*sub);
    item->setID(ID);
    item->setType(kSubMenuItem);
    item->setTitle(MenuConditions::title(Key, Ellipsis));
    Parent.appendItem(*item);
    // The native entry was made with the submenu's own title.
    item->setTitle(MenuConditions::title(Key, Ellipsis));
}

// The four background choices and the mode each marks.
const int32_t choiceIDs[] = { ActorsMenu::BackgroundNoneID, ActorsMenu::BlackChequeredID,
    ActorsMenu::WhiteChequeredID, ActorsMenu::CustomImageID };

KString quoted(const KString& S)
{
    KString out("\"");
    out += S;
    out += "\"";
    return out;
}

// The kind actor files are listed as; 0 before the start-up registered it.
KFileTypeID actorFileType()
{
    TumbalApplication* application = MenuConditions::application();
    return application ? application->actorType : 0;
}

// Reads the media folder on each call and stops at the first actor file. Without a project, a
// media folder or a registered actor type the answer is false; testing the type for 0 first keeps
// 0 from being compared with a file's type. Entries that are not file references are passed over.
bool mediaFolderHoldsActors()
{
    TumbalProject* project = MenuConditions::currentProject();
    const KFileTypeID type = actorFileType();
    if (!project || !project->hasMediaDirectory() || type == 0)
        return false;
    const KBag entries = project->getMediaDirectory().getFiles(kContentBoth);
    for (int32_t i = 0; i < entries.getSize(); ++i) {
        auto* file = dynamic_cast<const KFileReference*>(&entries.getAt(i));
        if (file && file->getFileTypeID() == type)
            return true;
    }
    return false;
}

// Searches depth first and returns the first match, or null. Menu positions run from 1 up to and
// including the item count, unlike the bags in this file, which are indexed from 0.
ActorsMenu* findIn(const KMenu& Menu)
{
    for (int32_t p = 1; p <= Menu.getNumberOfItems(); ++p) {
        KMenuItem& item = Menu.getItemAt(p);
        if (!item.hasSubMenu())
            continue;
        if (auto* actors = dynamic_cast<ActorsMenu*>(&item.getSubMenu()))
            return actors;
        if (ActorsMenu* deeper = findIn(item.getSubMenu()))
            return deeper;
    }
    return nullptr;
}

// Looks at each menu in the bar, first the menu itself and then what hangs below it, so the result
// does not depend on where the actor menu was attached. Null when there is no menu manager, no
// menu bar or no such menu.
ActorsMenu* installedActorsMenu()
{
    if (!KMenuManager::hasMenuManager() || !KMenuManager::getMenuManager().hasMenuBar())
        return nullptr;
    const KBag& menus = KMenuManager::getMenuManager().getMenuBar().getMenus();
    for (int32_t i = 0; i < menus.getSize(); ++i) {
        auto* menu = dynamic_cast<KMenu*>(&menus.getAt(i));
        if (!menu)
            continue;
        if (auto* actors = dynamic_cast<ActorsMenu*>(menu))
            return actors;
        if (ActorsMenu* found = findIn(*menu))
            return found;
    }
    return nullptr;
}

}

ActorsMenu::ActorsMenu()
{
    setTitle(MenuConditions::title("Actors"));
    const Row top[] = {
        { "New Actor", false, 0, NewActorID, false },
        { "Import Actor To Project", true, 0, ImportActorID, false },
        { "Duplicate Actor", true, 0, DuplicateActorID, false },
        { "Edit Actor", true, 0, EditActorID, false },
        kSeparator,
        { "Save", false, 'S', SaveID, false },
        { "Save As", true, 0, SaveAsID, false },
        kSeparator,
    };
    // The calls from here on append in screen order: the top rows, the Movement and Frame
    // submenus, the background submenu, then the closing item.
    appendRows(*this, top);
    appendSubMenuRows(*this, "Movement", false, MovementMenuID, movementRows);
    appendSubMenuRows(*this, "Frame", true, FrameMenuID, frameRows);
    appendSeparator();
    appendSubMenuRows(*this, "Window Background", true, BackgroundMenuID, backgroundRows);
    appendSeparator();
    appendItem(MenuConditions::title("End Actor Editing"), static_cast<int32_t>(EndActorEditingID));
}

ActorsMenu::~ActorsMenu() = default;

// The ID is compared with the three holders first, so an ordinary item's ID ends in the error even
// if the item exists. A placeholder menu is returned after the error because the result is a
// reference and cannot be null.
KMenu& ActorsMenu::getSubMenuOfItem(int32_t ID) const
{
    KMenuItemPtr item;
    if ((ID == MovementMenuID || ID == FrameMenuID || ID == BackgroundMenuID) && getItemWithID(ID, item)
        && item->hasSubMenu())
        return item->getSubMenu();
    reportError(18, "KMenu& ActorsMenu::getSubMenuOfItem(long ID) const");
    return placeholderOf<KMenu>();
}

// The local counted pointers are gone on return, so the caller's plain pointer keeps nothing
// alive: use it at once and do not store it.
KMenuItem* ActorsMenu::findItem(int32_t ID) const
{
    KMenuItemPtr item;
    if (getItemWithID(ID, item))
        return item.getObjectPointer();
    // Goes one level down, in this order. StretchID, 28, belongs to the background table, so the
    // submenus under 8 and 16 are tried before the one under 23 yields it.
    for (int32_t sub : { MovementMenuID, FrameMenuID, BackgroundMenuID }) {
        KMenuItemPtr holder;
        if (getItemWithID(sub, holder) && holder->hasSubMenu() && holder->getSubMenu().getItemWithID(ID, item))
            return item.getObjectPointer();
    }
    return nullptr;
}

// Static, so it has no menu of its own and must find the installed one through the menu bar. The
// fallback of true agrees with the starting mark in backgroundRows.
bool ActorsMenu::isStretchChecked()
{
    ActorsMenu* menu = installedActorsMenu();
    KMenuItem* stretch = menu ? menu->findItem(StretchID) : nullptr;
    return stretch ? stretch->isChecked() : true;
}

// An ID that is found nowhere is ignored, and so it is in titleAny.
void ActorsMenu::enableAny(int32_t ID, bool B)
{
    if (KMenuItem* item = findItem(ID))
        item->enable(B);
}

void ActorsMenu::titleAny(int32_t ID, const KString& Title)
{
    if (KMenuItem* item = findItem(ID))
        item->setTitle(Title);
}

// Modes 0 to 2 mark the choice at that index in choiceIDs; 3 and above all mark Custom Image, and
// 4 and above add Stretch. Mode 4 gives marked = 3, so Custom Image is checked and Stretch is
// enabled and checked; mode 3 differs only in leaving Stretch unchecked. Mode 1 marks Black
// Chequered and disables Stretch.
void ActorsMenu::updateBackgroundItems(int32_t Mode)
{
    const int32_t marked = Mode >= 3 ? 3 : Mode;
    for (int32_t k = 0; k < 4; ++k)
        if (KMenuItem* item = findItem(choiceIDs[k]))
            item->setChecked(k == marked);
    KMenuItem* stretch = findItem(StretchID);
    if (!stretch)
        return;
    // In modes 0 to 2 the mark stays as it was: Custom Image reads it.
    stretch->enable(Mode >= 3);
    if (Mode >= 3)
        stretch->setChecked(Mode >= 4);
}

// Needs the window's actor, movement and frame together; if one is absent, titles and enabling
// stay as they were.
void ActorsMenu::updateActorItems()
{
    TumbalWindow& window = TumbalWindow::getTumbalWindow();
    if (!window.hasActor() || !window.hasActorSequence() || !window.hasTape())
        return;
    Actor& actor = window.getActor();
    ActorSequence& movement = window.getActorSequence();
    Tape& frame = window.getTape();
    const bool fromFile = actor.getFlags().has(Actor::kFromFile);
    const bool changed = actor.getFlags().has(Actor::kChangedInEditor);
    // A fresh, empty, unsaved actor is not replaced by another one.
    enableAny(NewActorID,
        actor.getSequenceCount() > 1 || movement.getFrameCount() > 1 || frame.getSize() >= 1 || fromFile);
    const KString fileName = window.getActorFile().getPath().getFileName();
    // Save names the file only for an actor that came from one, whereas Save As names it in either
    // case.
    titleAny(SaveID,
        fromFile ? MenuConditions::title("Save ") + quoted(fileName) : MenuConditions::title("Save"));
    // Save needs both a file the actor came from and a change to write; Save As, enabled below,
    // has neither condition.
    enableAny(SaveID, changed && fromFile);
    titleAny(SaveAsID, MenuConditions::title("Save ") + quoted(fileName) + " " + MenuConditions::title("As", true));
    enableAny(SaveAsID, true);
    enableAny(EndActorEditingID, true);
    enableAny(MovementMenuID, true);
    titleAny(MovementMenuID, MenuConditions::title("Movement") + " " + quoted(movement.getName()));
    // The index counts from 0 and the title from 1, so the frame at index 2 is shown as "3". A
    // frame not in the movement gives a negative index and an empty pair of quotes.
    const int32_t position = movement.getFrames().findIndexOf(frame);
    const KString number = position >= 0 ? KString(std::to_string(position + 1).c_str()) : KString();
    enableAny(FrameMenuID, true);
    titleAny(FrameMenuID, MenuConditions::title("Frame") + " " + quoted(number));
    enableAny(BackgroundMenuID, true);
    updateBackgroundItems(window.getActorBackgroundMode());
    // Switching needs a second movement or frame to go to, so a count of 1 disables the command.
    enableAny(EditOtherMovementID, actor.getSequenceCount() > 1);
    enableAny(EditOtherFrameID, movement.getFrameCount() > 1);
}

// One scan of the folder decides both items. It runs whether or not an actor is being edited,
// since both work on actor files in the media folder.
void ActorsMenu::updateActorFileItems()
{
    const bool any = mediaFolderHoldsActors();
    enableAny(DuplicateActorID, any);
    enableAny(EditActorID, any);
}

bool ActorsMenu::doMenuInit(KMenuEvent& Event)
{
    // A submenu's own event climbing here: it was set up with this menu.
    if (Event.hasMenu() && &Event.getMenu() != this)
        return true;
    if (!MenuConditions::hasMainWindow())
        return true;
    if (MenuConditions::dialogOpen()) {
        disable();
        return true;
    }
    if (TumbalApplication* application = MenuConditions::application(); application && application->getChildMode()) {
        disable();
        return true;
    }
    // Lifts a disable left by an earlier call. It has to come before the tape check, which may
    // disable the menu again.
    enable(true);
    if (!MenuConditions::tapeStopped()) {
        disable();
        return true;
    }
    if (MenuConditions::actorEditing()) {
        updateActorItems();
    } else {
        // With no actor being edited these six have nothing to work on. Disabling the three
        // holders is enough for the submenus, whose own items are left untouched.
        for (int32_t id : { SaveID, SaveAsID, EndActorEditingID, MovementMenuID, FrameMenuID, BackgroundMenuID })
            enableAny(id, false);
    }
    updateActorFileItems();
    return true;
}

bool ActorsMenu::doMenuItem(KMenuEvent& Event)
{
    if (!Event.hasMenuItem() || !TumbalActions::existsTumbalActions())
        return true;
    TumbalActions& actions = TumbalActions::getTumbalActions();
    // The IDs 1 to 28 fit in 16 bits, so the cast loses nothing. The three submenu holders, 8, 16
    // and 23, have no case and fall through to default, as does an unknown ID.
    switch (static_cast<int16_t>(Event.getMenuItem().getID())) {
    case NewActorID:
        actions.startActorEditing();
        break;
    case ImportActorID:
        actions.importActor();
        break;
    case DuplicateActorID:
        actions.duplicateActor();
        break;
    case EditActorID:
        actions.editActor();
        break;
    case SaveID:
        actions.saveActor();
        break;
    case SaveAsID:
        actions.saveActorAs();
        break;
    case EndActorEditingID:
        actions.endActorEditing();
        break;
    case NewMovementID:
        actions.newMovement();
        break;
    case DuplicateMovementID:
        actions.duplicateMovement();
        break;
    case RemoveMovementID:
        actions.removeMovement();
        break;
    case FlipMovementHorizontalID:
        actions.flipMovementHorizontally();
        break;
    case FlipMovementVerticalID:
        actions.flipMovementVertically();
        break;
    case EditParametersID:
        actions.editMovementParameters();
        break;
    case EditOtherMovementID:
        actions.changeMovement();
        break;
    case NewFrameID:
        actions.newFrame();
        break;
    case DuplicateFrameID:
        actions.duplicateFrame();
        break;
    case RemoveFrameID:
        actions.removeFrame();
        break;
    case FlipFrameHorizontalID:
        actions.flipFrameHorizontally();
        break;
    case FlipFrameVerticalID:
        actions.flipFrameVertically();
        break;
    case EditOtherFrameID:
        actions.changeFrame();
        break;
    // No check mark is changed here for the background commands; updateBackgroundItems sets the
    // marks from the window's mode when doMenuInit next runs during actor editing.
    case BackgroundNoneID:
        actions.setActorBackgroundNone();
        break;
    case BlackChequeredID:
        actions.setActorBackgroundBlackChequered();
        break;
    case WhiteChequeredID:
        actions.setActorBackgroundWhiteChequered();
        break;
    case CustomImageID:
        actions.selectActorBackgroundImage();
        break;
    case StretchID:
        actions.toggleActorBackgroundStretch();
        break;
    default:
        break;
    }
    return true;
}
