/*
 * Offers the tape elements that can be inserted and turns a chosen item into an insert command.
 * One table ties each title and shortcut to an item ID and an element kind; doMenuItem looks the
 * kind up through kindOfItem and gives it to TumbalActions. doMenuInit decides what is available
 * from the project, the tape and actor editing. EditMenu holds this menu as its Toolbox.
 */
#include "app/editor/ItemsMenu.h"

#include "app/document/TumbalActions.h"
#include "app/editor/MenuConditions.h"
#include "app/editor/TumbalWindow.h"
#include "app/tape/TapeObject.h"
#include "kernel/KNativeOS.h"
#include "ui/KMenuEvent.h"
#include "ui/KMenuItem.h"

K_DEFINE_CLASS(ItemsMenu)

namespace {

struct Row {
    const char* key;
    char shortcut;
    int32_t id;
    // Passed to insertTapeObject; it must not be 0, which kindOfItem uses for "no such item".
    int32_t kind;
};

// Text has to stay first: doMenuInit treats position 1 apart from the rest.
const Row rows[] = {
    { "Text", 'T', ItemsMenu::TextID, TapeObject::kText },
    { "Image", 'U', ItemsMenu::ImageID, TapeObject::kImage },
    { "Movie", 'M', ItemsMenu::MovieID, TapeObject::kMovie },
    { "Sound", 'D', ItemsMenu::SoundID, TapeObject::kSound },
    { "Speech", 'J', ItemsMenu::SpeechID, TapeObject::kSpeech },
    { "Page Transition", 'H', ItemsMenu::PageTransitionID, TapeObject::kWipeOut },
    { "Wait", 'W', ItemsMenu::WaitID, TapeObject::kWait },
    { "Pause", 'Y', ItemsMenu::PauseID, TapeObject::kPause },
};

}

ItemsMenu::ItemsMenu()
{
    setTitle(MenuConditions::title("Items"));
    for (const Row& row : rows)
        appendItem(MenuConditions::title(row.key, true), row.shortcut, row.id);
}

ItemsMenu::~ItemsMenu() = default;

int32_t ItemsMenu::kindOfItem(int32_t ID)
{
    for (const Row& row : rows)
        if (row.id == ID)
            return row.kind;
    return 0;
}

bool ItemsMenu::doMenuInit(KMenuEvent&)
{
    if (!MenuConditions::hasMainWindow())
        return true;
    if (MenuConditions::dialogOpen()) {
        disable();
        return true;
    }
    enable(true);
    TumbalWindow& window = TumbalWindow::getTumbalWindow();
    const bool actor = MenuConditions::actorEditing();
    // Items are taken by their place in the menu here, not by ID.
    const int32_t count = getNumberOfItems();
    if (!MenuConditions::projectShown()) {
        for (int32_t position = 1; position <= count; ++position)
            getItemAt(position).enable(false);
        return false;
    }
    if (MenuConditions::tapeStopped() && !actor) {
        // A new text cannot be inserted while another is being edited in place, so this item alone
        // depends on the edit field.
        if (count >= 1)
            getItemAt(1).enable(!window.hasEditField());
        for (int32_t position = 2; position <= count; ++position)
            getItemAt(position).enable(true);
        return false;
    }
    // Reached while the tape runs or an actor is edited. From position 2 on, Movie is the one item
    // that can be enabled, and only in actor editing.
    for (int32_t position = 2; position <= count; ++position) {
        KMenuItem& item = getItemAt(position);
        item.enable(actor && item.getID() == MovieID);
    }
    return false;
}

bool ItemsMenu::doMenuItem(KMenuEvent& Event)
{
    if (MenuConditions::mouseCaptured())
        return false;
    if (!Event.hasMenuItem())
        return true;
    // An ID not in the table gives kind 0 and inserts nothing, yet the event is still answered
    // with true.
    const int32_t kind = kindOfItem(static_cast<int16_t>(Event.getMenuItem().getID()));
    if (kind != 0 && TumbalActions::existsTumbalActions())
        TumbalActions::getTumbalActions().insertTapeObject(kind);
    return true;
}
