#pragma once

#include <string>

class KEvent;
class KWindow;

// The editor's Format menu as the application sets it up: the six
// text-format submenus without "Text Format...", and no "Justified". Until
// the text editing lands the application takes the menu's format events
// and only keeps what the last one asked for.
class EditorFormatMenu {
public:
    // Puts the menu into the installed menu bar after the others, and a
    // Format menu with "Text Format..." into the "Controls" menu when the
    // bar has one.
    static void installMenu(KWindow& window);

    // The application's side: true for a format event, which is taken.
    static bool takeFormatEvent(KEvent& event);
    // "FontSize=24" and the like, the values of the last format event in
    // the order they are listed; empty before any.
    static const std::string& getLastFormat();
};
