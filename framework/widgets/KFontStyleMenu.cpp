/*
 * Keeps the style as check marks on the menu's own items, with no separate field that could
 * disagree with them. selectStyle writes the marks from flags and getStyle reads them back. A menu
 * choice changes the marks first and then sends what getStyle reads.
 */
#include "widgets/KFontStyleMenu.h"

#include "core/KVariable.h"
#include "kernel/KEventQueue.h"
#include "ui/KMenuEvent.h"
#include "ui/KMenuItem.h"
#include "widgets/KFormatEvent.h"
#include "widgets/KToolsLibrary.h"

K_DEFINE_CLASS(KFontStyleMenu)

KFontStyleMenu::KFontStyleMenu()
{
    KLocalizer& words = KToolsLibrary::getToolsLibrary().getLocalizer();
    appendItem(words.translate(KString("Plain")), PlainID);
    appendItem(words.translate(KString("Bold")), BoldID);
    appendItem(words.translate(KString("Italic")), ItalicID);
    appendItem(words.translate(KString("Underline")), UnderlineID);
    selectStyle(KFlagSet(0));
}

KFontStyleMenu::~KFontStyleMenu() = default;

// An ID without an item is passed over, so nothing changes and nothing is reported.
void KFontStyleMenu::check(int32_t ID, bool On)
{
    KMenuItemPtr item;
    if (getItemWithID(ID, item))
        item->setChecked(On);
}

bool KFontStyleMenu::isChecked(int32_t ID) const
{
    KMenuItemPtr item;
    // The lookup comes first, so a missing item counts as unchecked and the empty pointer is not
    // followed.
    return getItemWithID(ID, item) && item->isChecked();
}

void KFontStyleMenu::selectStyle(const KFlagSet& Style)
{
    for (int32_t id : { PlainID, BoldID, ItalicID, UnderlineID })
        check(id, false);
    if (Style.getFlags() == 0) {
        check(PlainID, true);
        return;
    }
    // Flags other than these three leave no mark, so getStyle does not give them back.
    check(BoldID, Style.isSet(Bold));
    check(ItalicID, Style.isSet(Italic));
    check(UnderlineID, Style.isSet(Underline));
}

KFlagSet KFontStyleMenu::getStyle() const
{
    KFlagSet style;
    if (isChecked(BoldID))
        style.set(Bold);
    if (isChecked(ItalicID))
        style.set(Italic);
    if (isChecked(UnderlineID))
        style.set(Underline);
    return style;
}

bool KFontStyleMenu::doMenuItem(KMenuEvent& event)
{
    KMenuItemPtr item;
    // An item that belongs to another menu is left alone.
    if (!event.getMenuItem(item) || !hasItem(*item))
        return false;
    const int32_t id = item->getID();
    if (id == PlainID) {
        selectStyle(KFlagSet(0));
    } else if (id == BoldID || id == ItalicID || id == UnderlineID) {
        // Unchecking the last style leaves Plain unchecked too.
        check(PlainID, false);
        item->setChecked(!item->isChecked());
    } else {
        return false;
    }
    // Read after the marks have changed: with Bold and Underline checked this sends 1 + 4 = 5, and
    // after Plain it sends 0.
    KVariablePtr style(new KVariable(static_cast<int32_t>(getStyle().getFlags())));
    KFormatEvent::sendFormatValue(KString("FontStyle"), *style);
    return false;
}
