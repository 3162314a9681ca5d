/*
 * Keeps the check mark and the alignment code in step through selectAlignment, which both the
 * constructor and doMenuItem use. A choice from the menu is turned from item ID to code, checked,
 * and then sent out as a format event.
 */
#include "widgets/KTextAlignmentMenu.h"

#include "core/KVariable.h"
#include "kernel/KEventQueue.h"
#include "ui/KMenuEvent.h"
#include "ui/KMenuItem.h"
#include "widgets/KFormatEvent.h"
#include "widgets/KToolsLibrary.h"

K_DEFINE_CLASS(KTextAlignmentMenu)

KTextAlignmentMenu::KTextAlignmentMenu()
{
    KLocalizer& words = KToolsLibrary::getToolsLibrary().getLocalizer();
    // The items must be added in the order of their consecutive IDs: doMenuItem gets the code from
    // the ID, while selectAlignment finds the item by position. Center gives 10034 - 10032 = 2 and
    // is item 3, as positions start at 1.
    appendItem(words.translate(KString("Left")), LeftID);
    appendItem(words.translate(KString("Right")), RightID);
    appendItem(words.translate(KString("Center")), CenterID);
    appendItem(words.translate(KString("Justified")), JustifiedID);
    alignment = 0;
    selectAlignment(0);
}

KTextAlignmentMenu::~KTextAlignmentMenu() = default;

void KTextAlignmentMenu::selectAlignment(int32_t Code)
{
    if (Code < 0 || Code >= getNumberOfItems())
        return;
    // With Justified removed while chosen, alignment is still 3 but three items remain; the test
    // then avoids asking for item 4.
    if (alignment >= 0 && alignment < getNumberOfItems())
        getItemAt(alignment + 1).setChecked(false);
    getItemAt(Code + 1).setChecked(true);
    alignment = Code;
}

void KTextAlignmentMenu::setJustifiedAllowed(bool B)
{
    justifiedAllowed = B;
    // Looking first makes repeated calls harmless: Justified is neither removed twice nor added
    // twice.
    const bool present = hasItemWithID(JustifiedID);
    if (!B && present)
        removeItem(getItemWithID(JustifiedID));
    if (B && !present)
        appendItem(KToolsLibrary::getToolsLibrary().getLocalizer().translate(KString("Justified")), JustifiedID);
}

void KTextAlignmentMenu::removeJustified() { setJustifiedAllowed(false); }

bool KTextAlignmentMenu::doMenuItem(KMenuEvent& event)
{
    KMenuItemPtr item;
    if (!event.getMenuItem(item) || !hasItem(*item))
        return false;
    const int32_t code = item->getID() - LeftID;
    if (code < 0 || code > 3)
        return false;
    selectAlignment(code);
    KVariablePtr value(new KVariable(alignment));
    KFormatEvent::sendFormatValue(KString("Alignment"), *value);
    return false;
}
