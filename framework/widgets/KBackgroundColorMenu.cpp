/*
 * Sets the title and the palette's closing cells once, at construction; each menu event then goes
 * to the base colour menu first, and only one it leaves unhandled is tried as a chosen background
 * colour.
 */
#include "widgets/KBackgroundColorMenu.h"

#include "core/KString.h"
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
    return KColorMenu::doMenuItem(event) || sendChosenColor(event, "BackgroundColor");
}
