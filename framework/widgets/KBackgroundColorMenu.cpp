#include "widgets/KBackgroundColorMenu.h"

#include "core/KString.h"
#include "widgets/KColorMenuItem.h"
#include "widgets/KFormatEvent.h"
#include "widgets/KToolsLibrary.h"

K_DEFINE_CLASS(KBackgroundColorMenu)

KBackgroundColorMenu::KBackgroundColorMenu()
    : KBackgroundColorMenu(ExtendedPalette, false)
{
}

KBackgroundColorMenu::KBackgroundColorMenu(int32_t Palette, bool WithInvisible)
{
    setTitle(KToolsLibrary::getToolsLibrary().getLocalizer().translate(KString("Background Color")));
    buildPalette(Palette, WithInvisible ? (InvisibleCell | OtherColorCell) : OtherColorCell);
}

KBackgroundColorMenu::~KBackgroundColorMenu() = default;

bool KBackgroundColorMenu::doMenuItem(KMenuEvent& event)
{
    if (KColorMenu::doMenuItem(event))
        return true;
    KColorMenuItem* cell = chosenCell(event);
    if (!cell)
        return false;
    KColorMenuItemPtr hold(*cell);
    KFormatEvent::sendFormatColor(
        KString("BackgroundColor"), getColor(), cell->getKind() == KColorMenuItem::InvisibleKind);
    return false;
}
