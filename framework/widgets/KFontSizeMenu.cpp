/*
 * Offers ten fixed font sizes and an "Other..." item, and sends the chosen size as a format value.
 * A fixed size is checked and sent at once, while "Other..." only opens a dialog, and its size
 * follows when the dialog's OK event reaches handleEvent. sendSize sends currentSize, so
 * selectSize has to run before it. customSize is the dialog's starting value: 72 at first, then
 * the last size entered there.
 */
#include "widgets/KFontSizeMenu.h"

#include "core/KVariable.h"
#include "kernel/KEventQueue.h"
#include "kernel/win32/KFontServicesWin32.h"
#include "ui/KMenuEvent.h"
#include "ui/KMenuItem.h"
#include "widgets/KCustomFontSizeDialog.h"
#include "widgets/KFormatEvent.h"
#include "widgets/KToolsLibrary.h"

#include <string>

K_DEFINE_CLASS(KFontSizeMenu)

namespace {

constexpr int16_t kSizes[10] = { 9, 10, 12, 14, 18, 24, 36, 48, 64, 96 };
constexpr int32_t kSizeItems = 10;

}

KFontSizeMenu::KFontSizeMenu()
{
    // The ID carries the size: 12 is stored as kSizeIDBase + 12, and subtracting the base gives 12
    // back without reading the title.
    for (int16_t size : kSizes)
        appendItem(KString(std::to_string(size).c_str()), kSizeIDBase + size);
    appendSeparator();
    appendItem(KToolsLibrary::getToolsLibrary().getLocalizer().translate(KString("Other...")), kOtherID);
    KString face;
    double size = 0.0;
    kksGetStandardFont(0, face, &size);
    // The cast drops any fraction, so 9.75 would select 9.
    selectSize(static_cast<int16_t>(size));
    customSize = 72;
}

KFontSizeMenu::~KFontSizeMenu() = default;

void KFontSizeMenu::selectSize(int16_t Size)
{
    bool offered = false;
    const int32_t count = getNumberOfItems();
    // The last two items, the separator and "Other...", are left out: with 12 items the loop
    // covers positions 1 to 10.
    for (int32_t position = 1; position <= count - 2; ++position) {
        KMenuItem& item = getItemAt(position);
        const bool match = item.getID() - kSizeIDBase == Size;
        item.setChecked(match);
        offered = offered || match;
    }
    KMenuItemPtr other;
    // A size outside the list, such as 72, checks "Other..."; 24 checks its own item and clears
    // this one.
    if (getItemWithID(kOtherID, other))
        other->setChecked(!offered);
    currentSize = static_cast<uint16_t>(Size);
}

void KFontSizeMenu::setOtherTitle(const KString& Title)
{
    KMenuItemPtr item;
    // The first retitling finds the item by its ID, and later ones by the title set last.
    const bool found = otherTitle.getLength() == 0 ? getItemWithID(kOtherID, item)
                                                   : getItemWithTitle(otherTitle, item);
    if (found)
        item->setTitle(Title);
    otherTitle = Title;
}

void KFontSizeMenu::sendSize()
{
    KVariablePtr size(new KVariable(static_cast<int32_t>(currentSize)));
    KFormatEvent::sendFormatValue(KString("FontSize"), *size);
}

bool KFontSizeMenu::doMenuItem(KMenuEvent& event)
{
    KMenuItemPtr item;
    if (!event.getMenuItem(item) || !hasItem(*item))
        return false;
    const int32_t position = getItemPosition(*item);
    if (position >= 1 && position <= kSizeItems) {
        selectSize(static_cast<int16_t>(item->getID() - kSizeIDBase));
        sendSize();
        return false;
    }
    if (item->getID() != kOtherID)
        return false;
    KCustomFontSizeDialogPtr dialog(new KCustomFontSizeDialog());
    KVariablePtr value(new KVariable(static_cast<int32_t>(customSize)));
    dialog->setVariable(KString("CustomFontSize"), *value);
    // Told of the dialog's OK through handleEvent.
    dialog->addObject(*this);
    dialog->open(OpenAndShow);
    // Nothing has been sent yet; the size goes out from handleEvent once the dialog is confirmed.
    return true;
}

bool KFontSizeMenu::handleEvent(KEvent& event)
{
    // Only an OK from the custom size dialog is dealt with here; every other event goes to KMenu.
    if (event.getType() != KDialog::OKPressed || !event.hasTarget())
        return KMenu::handleEvent(event);
    auto* dialog = dynamic_cast<KCustomFontSizeDialog*>(&event.getTarget());
    if (!dialog)
        return KMenu::handleEvent(event);
    KVariablePtr value;
    // Without a value the event still counts as handled, and the sizes stay as they were.
    if (!dialog->getVariable(KString("CustomFontSize"), value))
        return true;
    customSize = static_cast<uint16_t>(value->getLong());
    selectSize(static_cast<int16_t>(customSize));
    sendSize();
    return true;
}
