#pragma once

#include "controls/KPopUpMenuControl.h"
#include "graphics/KGraphicPoint.h"
#include "ui/KMenu.h"
#include "widgets/KColorButtonControl.h"

#include <string>

class KControlActionEvent;
class KEvent;
class KWindow;

// The sampler's colour button and a menu button holding the text-format
// menus, with what they report put into words for the sampler's status.
class FormatSamplerControls {
public:
    // Adds a colour button with a palette menu at the point and a "Format"
    // menu button beside it.
    void make(KWindow& window, const KGraphicPoint& at);
    bool isMade() const { return colorButton.hasObject(); }

    // The colour button's choice; false for another control.
    bool describeAction(const KControlActionEvent& event, std::string& text) const;
    // The values of a format event; false for any other event.
    static bool describeFormat(const KEvent& event, std::string& text);

private:
    KColorButtonControlPtr colorButton;
    KPopUpMenuControlPtr formatButton;
    KMenuPtr formatMenu;
};
