/*
 * Builds the text colour palette and sends a picked colour on as a font colour.
 */
#include "widgets/KFontColorMenu.h"

#include "core/KString.h"
#include "widgets/KToolsLibrary.h"

K_DEFINE_CLASS(KFontColorMenu)

KFontColorMenu::KFontColorMenu()
    : KFontColorMenu(ExtendedPalette, false)
{
}

KFontColorMenu::KFontColorMenu(int32_t Palette, bool WithInvisible)
{
    setTitle(KToolsLibrary::getToolsLibrary().getLocalizer().translate(KString("Text Color")));
    buildPalette(Palette, WithInvisible ? (InvisibleCell | OtherColorCell) : OtherColorCell);
}

KFontColorMenu::~KFontColorMenu() = default;

bool KFontColorMenu::doMenuItem(KMenuEvent& event)
{
    // The base class goes first; only an event it answers with false reaches sendChosenColor.
    return KColorMenu::doMenuItem(event) || sendChosenColor(event, "FontColor");
}
