/*
 * Builds a colour button and a pop-up button with six text-format submenus, and turns what they
 * report into status text. make creates the controls and adds them to the window. describeAction
 * and describeFormat then each test an event, and return false with the text untouched when it is
 * not theirs. describeFormat uses no member, so it can put any format event into words, whichever
 * menu sent it.
 */
#include "app/dialogs/FormatSamplerControls.h"

#include "controls/KControlActionEvent.h"
#include "core/KVariable.h"
#include "ui/KMenuEvent.h"
#include "ui/KMenuItem.h"
#include "ui/KWindow.h"
#include "widgets/KBackgroundColorMenu.h"
#include "widgets/KFontColorMenu.h"
#include "widgets/KFontFaceMenu.h"
#include "widgets/KFontSizeMenu.h"
#include "widgets/KFontStyleMenu.h"
#include "widgets/KFormatEvent.h"
#include "widgets/KTextAlignmentMenu.h"
#include "widgets/KToolsLibrary.h"

#include <cstdio>

namespace {

// A pop-up's pick names the pop-up, not the submenu holding the item; the
// text-format menus act on their own items, so the pick is handed to the
// submenu first.
class FormatsMenu : public KMenu {
public:
    bool doMenuItem(KMenuEvent& E) override
    {
        KMenuItemPtr item;
        KMenuPtr own;
        // An item whose parent is this very menu is refused: passing it on would call this method
        // again with the same event, without end.
        if (!E.getMenuItem(item) || !item->getParentMenu(own) || own.getObjectPointer() == this)
            return false;
        return own->doMenuItem(E);
    }
};

std::string hexOf(const KColor& C)
{
    uint16_t r, g, b;
    C.getRGB(r, g, b);
    // Three groups of four digits, two spaces and the terminator need 15 bytes, so the text always
    // fits.
    char text[20];
    std::snprintf(text, sizeof text, "%04X %04X %04X", r, g, b);
    return text;
}

}

void FormatSamplerControls::make(KWindow& window, const KGraphicPoint& at)
{
    colorButton.setObject(*new KColorButtonControl());
    colorButton->setPosition(at);
    colorButton->setPaletteMenu(true, KColorMenu::BasicPalette);
    colorButton->setColor(KColor(0xFF00, 0x6600, 0));
    window.addControl(*colorButton);

    formatMenu.setObject(*new FormatsMenu());
    const auto word = [](const char* English) { return KToolsLibrary::translate(KString(English)); };
    KMenuPtr face(*new KFontFaceMenu());
    formatMenu->appendSubMenu(*face, word("Font"));
    KMenuPtr size(*new KFontSizeMenu());
    formatMenu->appendSubMenu(*size, word("Size"));
    KMenuPtr style(*new KFontStyleMenu());
    formatMenu->appendSubMenu(*style, word("Style"));
    KMenuPtr alignment(*new KTextAlignmentMenu());
    formatMenu->appendSubMenu(*alignment, word("Alignment"));
    KMenuPtr textColor(*new KFontColorMenu(KColorMenu::StandardPalette, false));
    formatMenu->appendSubMenu(*textColor, word("Text Color"));
    KMenuPtr backgroundColor(*new KBackgroundColorMenu(KColorMenu::ExtendedPalette, true));
    formatMenu->appendSubMenu(*backgroundColor, word("Background Color"));

    formatButton.setObject(*new KPopUpMenuControl());
    // The left edge lies 90 to the right of the given point: a point at x 20 puts this button at
    // 110.
    formatButton->setFrame(KGraphicRectangle(static_cast<int16_t>(at.getX() + 90), at.getY(), 120, 22));
    formatButton->setTitle(KString("Format"));
    formatButton->showBorder(true);
    formatButton->setMenu(*formatMenu);
    window.addControl(*formatButton);
}

bool FormatSamplerControls::describeAction(const KControlActionEvent& event, std::string& text) const
{
    // Controls are compared by address, so only the button made here matches. Before make there is
    // nothing to compare with and the answer is false.
    if (!colorButton.hasObject() || !event.hasControl() || &event.getControl() != colorButton.getObjectPointer())
        return false;
    text = "Colour button: " + hexOf(colorButton->getColor());
    return true;
}

bool FormatSamplerControls::describeFormat(const KEvent& event, std::string& text)
{
    if (!KFormatEvent::isFormatEvent(event))
        return false;
    text = "Format " + std::to_string(static_cast<const KFormatEvent&>(event).getFormatCode()) + ":";
    for (const char* name : { "FontFace", "FontSize", "FontStyle", "Alignment" }) {
        if (!event.hasParameter(KString(name)))
            continue;
        KVariable& v = event.getParameter(KString(name));
        // Of these four names only "FontFace" has an F at index 4, so it alone is read as a string
        // and the rest as numbers. A name added to the list has to fit this test.
        if (name[4] == 'F') {
            const KString face = v.getString();
            // A std::string must not be built from a null pointer, so a face without text is
            // written as an empty value.
            text += std::string(" ") + name + "=" + (face.getText() ? face.getText() : "");
        } else {
            text += std::string(" ") + name + "=" + std::to_string(v.getLong());
        }
    }
    for (const char* name : { "FontColor", "BackgroundColor" }) {
        if (!event.hasParameter(KString(name)))
            continue;
        // A parameter that holds no object, or one that is not a KColor, gives null here and is
        // left out of the text.
        if (auto* color = dynamic_cast<KColor*>(event.getParameter(KString(name)).getObject()))
            text += std::string(" ") + name + "=" + hexOf(*color);
    }
    if (event.hasParameter(KString("IsInvisible")) && event.getParameter(KString("IsInvisible")).getBool())
        text += " (invisible)";
    return true;
}
