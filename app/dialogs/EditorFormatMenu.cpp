/*
 * Adds the text format menu to the menu bar and keeps a readable record of the latest format
 * event. installMenu does nothing without a menu manager. takeFormatEvent turns the event's
 * parameters into one line of text through describe and stores it in a string that getLastFormat
 * hands out. That string is shared, so a reference from getLastFormat shows the new text after the
 * next format event.
 */
#include "app/dialogs/EditorFormatMenu.h"

#include "core/KVariable.h"
#include "graphics/KColor.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuManager.h"
#include "ui/KWindow.h"
#include "widgets/KFormatEvent.h"
#include "widgets/KTextFormatMenu.h"

#include <cstdio>

namespace {

constexpr int32_t kSampleFlags = KTextFormatMenu::WithTextFormatItem | KTextFormatMenu::WithFace
    | KTextFormatMenu::WithSize | KTextFormatMenu::WithStyle | KTextFormatMenu::WithFontColor;

std::string& lastFormat()
{
    static std::string text;
    return text;
}

// Colour objects are tried first, then strings and booleans; any other value is read as a long. A
// colour with full red and no green or blue becomes "FontColor=FFFF 0000 0000".
std::string describe(const char* name, const KVariable& value)
{
    std::string out = std::string(name) + "=";
    if (auto* color = dynamic_cast<const KColor*>(value.getObject())) {
        uint16_t r, g, b;
        color->getRGB(r, g, b);
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%04X %04X %04X", r, g, b);
        return out + buffer;
    }
    if (value.getType() == KVariable::String) {
        const KString text = value.getString();
        // A null text pointer must not reach the string's operator+, so it is written as empty.
        return out + (text.getText() ? text.getText() : "");
    }
    if (value.getType() == KVariable::Bool)
        return out + (value.getBool() ? "true" : "false");
    return out + std::to_string(value.getLong());
}

}

void EditorFormatMenu::installMenu(KWindow& window)
{
    if (!KMenuManager::hasMenuManager())
        return;
    KMenuManager& manager = KMenuManager::getMenuManager();
    KTextFormatMenuPtr format(new KTextFormatMenu(KTextFormatMenu::kApplicationFlags, 1));
    format->getAlignmentMenu().setJustifiedAllowed(false);
    KMenuBarPtr bar;
    // An existing bar is extended; a new one is installed only when there is none.
    if (!manager.getMenuBar(bar)) {
        bar.setObject(*new KMenuBar());
        manager.installMenuBar(*bar);
    }
    bar->append(*format, format->getTitle());
    // The application's menu has no "Text Format..."; the control samples
    // carry a Format menu with it so that the dialog can be tried.
    const KBag& menus = bar->getMenus();
    for (int32_t i = 0; i < menus.getSize(); ++i) {
        auto& samples = static_cast<KMenu&>(menus.getAt(i));
        if (!(samples.getTitle() == "Controls"))
            continue;
        KTextFormatMenuPtr sample(new KTextFormatMenu(kSampleFlags, 1));
        samples.appendSubMenu(*sample, KString("Text Format Sample"));
        break;
    }
    manager.showMenuBar(true);
    window.showMenuBar(true);
}

// Other events return false and leave the stored text alone. Parameters appear in the fixed order
// of the list and absent ones are skipped, so a long 12 and a false flag might read "FontSize=12
// IsInvisible=false". A format event with none of them stores an empty text.
bool EditorFormatMenu::takeFormatEvent(KEvent& event)
{
    if (!KFormatEvent::isFormatEvent(event))
        return false;
    std::string text;
    for (const char* name :
        { "FontFace", "FontSize", "FontStyle", "FontColor", "BackgroundColor", "IsInvisible", "Alignment" }) {
        if (!event.hasParameter(KString(name)))
            continue;
        if (!text.empty())
            text += " ";
        text += describe(name, event.getParameter(KString(name)));
    }
    lastFormat() = text;
    return true;
}

const std::string& EditorFormatMenu::getLastFormat() { return lastFormat(); }
