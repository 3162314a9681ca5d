/*
 * Fills a menu with the installed font families and sends the picked one as a format value. The
 * check mark is the selection itself: a pick goes through selectFace before it is sent, and
 * getSelectedFace reads the mark back. The face member keeps the standard font's name as the
 * fallback when nothing is checked.
 */
#include "widgets/KFontFaceMenu.h"

#include "core/KBag.h"
#include "core/KVariable.h"
#include "kernel/KEventQueue.h"
#include "kernel/win32/KFontServicesWin32.h"
#include "kernel/win32/KNativeServicesWin32.h"
#include "ui/KMenuEvent.h"
#include "ui/KMenuItem.h"
#include "widgets/KFormatEvent.h"

#include <cstring>

K_DEFINE_CLASS(KFontFaceMenu)

namespace {

// A family whose name has a character cp1252 lacks arrives with "?" in its
// place; that name would pick another font, so it is not offered.
bool hasCp1252Name(const KString& Name)
{
    const char* text = Name.getText();
    return text && *text && !std::strchr(text, '?');
}

}

KFontFaceMenu::KFontFaceMenu()
{
    const KBag families = knsGetFontFamilies();
    for (int32_t i = 0; i < families.getSize(); ++i) {
        const auto* family = dynamic_cast<const KString*>(&families.getAt(i));
        // Every face gets the same ID, -1, so items are told apart by title.
        if (family && hasCp1252Name(*family))
            appendItem(*family, -1);
    }
    double size = 0.0;
    kksGetStandardFont(0, face, &size);
    selectFace(face);
}

KFontFaceMenu::~KFontFaceMenu() = default;

void KFontFaceMenu::selectFace(const KString& Name)
{
    const int32_t count = getNumberOfItems();
    // Positions count from 1, so the last item is at count itself.
    for (int32_t position = 1; position <= count; ++position) {
        KMenuItem& item = getItemAt(position);
        // A name that is not in the menu clears every mark, and getSelectedFace then returns the
        // fallback.
        item.setChecked(item.getTitle() == Name);
    }
}

KString KFontFaceMenu::getSelectedFace() const
{
    KMenuItemPtr checked;
    if (getCheckedItem(checked))
        return checked->getTitle();
    return face;
}

bool KFontFaceMenu::doMenuItem(KMenuEvent& event)
{
    KMenuItemPtr item;
    if (!event.getMenuItem(item) || !hasItem(*item))
        return false;
    const KString title = item->getTitle();
    selectFace(title);
    KVariablePtr value(new KVariable(title));
    KFormatEvent::sendFormatValue(KString("FontFace"), *value);
    return false;
}
