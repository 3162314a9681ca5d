/*
 * Builds the Edit menu from a table and turns a chosen item into a format event. The item numbers
 * run in the same order as the edit codes, so one subtraction maps between them. Both handlers
 * return false, which lets the menu event travel on.
 */
#include "widgets/KEditMenu.h"

#include "kernel/KEventQueue.h"
#include "ui/KMenuEvent.h"
#include "ui/KMenuItem.h"
#include "widgets/KFormatEvent.h"

K_DEFINE_CLASS(KEditMenu)

namespace {

constexpr char kNoKey = 0;

struct Row {
    const char* title; // null: a separator
    char key;
    int32_t id;
};

// Order here is the order on screen. Rows with a key letter get a shortcut, and the separators' -1
// is not used as an item number.
const Row rows[] = {
    { "Undo", 'Z', KEditMenu::UndoID },
    { "Redo", kNoKey, KEditMenu::RedoID },
    { nullptr, kNoKey, -1 },
    { "Cut", 'X', KEditMenu::CutID },
    { "Copy", 'C', KEditMenu::CopyID },
    { "Paste", 'V', KEditMenu::PasteID },
    { "Clear", kNoKey, KEditMenu::ClearID },
    { nullptr, kNoKey, -1 },
    { "Select All", 'A', KEditMenu::SelectAllID },
    { "Select None", kNoKey, KEditMenu::SelectNoneID },
};

}

KEditMenu::KEditMenu()
{
    setTitle(KString("Edit"));
    for (const Row& row : rows) {
        if (!row.title)
            appendSeparator();
        else if (row.key != kNoKey)
            appendItem(KString(row.title), row.key, row.id);
        else
            appendItem(KString(row.title), row.id);
    }
}

KEditMenu::~KEditMenu() = default;

bool KEditMenu::doMenuInit(KMenuEvent&) { return false; }

bool KEditMenu::doMenuItem(KMenuEvent& event)
{
    KMenuItemPtr item;
    if (!event.getMenuItem(item))
        return false;
    // Paste is 132 - 128 = 4. An item with a number outside 128 to 135 falls outside the code
    // range and sends nothing.
    const int32_t code = item->getID() - UndoID;
    if (code < KFormatEvent::Undo || code > KFormatEvent::SelectNone)
        return false;
    KFormatEventPtr format(new KFormatEvent());
    format->setFormatCode(code);
    sendEvent(*format);
    return false;
}
